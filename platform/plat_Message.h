#pragma once
// Window messages by number and window timers by id, carried on Qt's event
// system so that code written for numbered messages and timers keeps its
// shape: a control sends 2101 to its parent, a dialog starts timer 1000.
//
// A message travels as a MessageEvent. sendMessage delivers it at once on the
// calling thread and returns the receiver's result; postMessage queues it
// (safe from any thread) and it is delivered on the receiver's thread. The
// receiving widgets of this layer (CustomControl, Form) hand it to their
// virtual windowMessage(); any other QObject may handle MessageEvent in its
// own event().

#include <cstdint>
#include <map>

#include <QEvent>

class QObject;
class QTimerEvent;

namespace plat {

struct Message {
    unsigned Msg = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

class MessageEvent : public QEvent {
public:
    explicit MessageEvent(const Message& m) : QEvent(eventType()), msg(m) {}
    static QEvent::Type eventType();
    Message msg;
};

// Delivers the message now; returns its result (0 when nobody handled it or
// the target is null).
std::intptr_t sendMessage(QObject* target, unsigned msg, std::intptr_t wParam = 0,
                          std::intptr_t lParam = 0);
// Queues the message; false when the target is null.
bool postMessage(QObject* target, unsigned msg, std::intptr_t wParam = 0,
                 std::intptr_t lParam = 0);

// Window timers of one object, addressed by the program's own ids. Starting
// an id that runs restarts it with the new interval. The owner forwards its
// timerEvent() to idOf() to learn which of its timers fired.
class WindowTimers {
public:
    explicit WindowTimers(QObject* owner) : m_owner(owner) {}
    void set(int id, int intervalMs);
    void kill(int id);
    void killAll();
    [[nodiscard]] bool running(int id) const { return m_byId.count(id) != 0; }
    // Interval of a running timer, 0 when it is not running.
    [[nodiscard]] int interval(int id) const;
    // The program id of a Qt timer event, or -1 when it is not one of ours.
    [[nodiscard]] int idOf(const QTimerEvent* e) const;

private:
    struct Entry {
        int qtId;
        int interval;
    };
    QObject* m_owner;
    std::map<int, Entry> m_byId;
};

} // namespace plat
