/*
 * Carries numbered messages as Qt events, delivered at once or queued, and keeps a table from
 * program timer ids to the Qt timers that run for them.
 */
#include "platform/plat_Message.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

namespace plat {

QEvent::Type MessageEvent::eventType()
{
    // Registered once, on first use; every MessageEvent must share this number to be recognised by
    // its receiver.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

std::intptr_t sendMessage(QObject* target, unsigned msg, std::intptr_t wParam, std::intptr_t lParam)
{
    if (!target)
        return 0;
    MessageEvent e(Message{msg, wParam, lParam, 0});
    QCoreApplication::sendEvent(target, &e);
    return e.msg.Result;
}

bool postMessage(QObject* target, unsigned msg, std::intptr_t wParam, std::intptr_t lParam)
{
    if (!target)
        return false;
    // The event queue takes ownership and deletes the event, so it must come from new.
    QCoreApplication::postEvent(target, new MessageEvent(Message{msg, wParam, lParam, 0}));
    return true;
}

void WindowTimers::set(int id, int intervalMs)
{
    kill(id);
    // An interval of 0 runs as 1 ms, while interval() still reports 0; if Qt starts no timer, the
    // id stays stopped.
    const int qtId = m_owner->startTimer(intervalMs < 1 ? 1 : intervalMs, Qt::PreciseTimer);
    if (qtId != 0)
        m_byId[id] = Entry{qtId, intervalMs};
}

void WindowTimers::kill(int id)
{
    auto it = m_byId.find(id);
    if (it == m_byId.end())
        return;
    m_owner->killTimer(it->second.qtId);
    m_byId.erase(it);
}

void WindowTimers::killAll()
{
    for (auto& [id, entry] : m_byId)
        m_owner->killTimer(entry.qtId);
    m_byId.clear();
}

int WindowTimers::interval(int id) const
{
    auto it = m_byId.find(id);
    return it == m_byId.end() ? 0 : it->second.interval;
}

int WindowTimers::idOf(const QTimerEvent* e) const
{
    for (const auto& [id, entry] : m_byId)
        if (entry.qtId == e->timerId())
            return id;
    return -1;
}

} // namespace plat
