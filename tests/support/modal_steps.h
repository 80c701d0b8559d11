// Driving modal dialogs from a test without fixed delays: a step runs once
// the dialog it acts on is the active modal widget, and the steps of a
// dialog run one after the other, each once the previous has returned (a
// step that opens a nested modal dialog returns when that has closed).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace modal_steps {

// Calls act once the widget that test picks is up as the active modal
// widget; gives up after many polls of the event loop, should it never come.
inline void WhenActiveModal(std::function<bool(QWidget*)> test, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(1);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, test = std::move(test), act = std::move(act), polls] {
        QWidget* w = QApplication::activeModalWidget();
        const bool up = w && w->isVisible() && test(w);
        if (!up && ++*polls < 100000)
            return;
        timer->stop();
        timer->deleteLater();
        if (up) {
            const auto run = act;
            run(w);
        }
    });
    timer->start();
}

// Calls act with the modal dialog of type T once one is up.
template <class T>
void WhenModal(std::function<void(T&)> act)
{
    WhenActiveModal([](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; },
                    [act = std::move(act)](QWidget* w) { act(*dynamic_cast<T*>(w)); });
}

namespace detail {
struct Steps {
    std::vector<std::function<void()>> List;
    std::size_t Next = 0;
    bool Over = false;
};

template <class D>
void runNext(const std::shared_ptr<Steps>& steps, D* dialog)
{
    QTimer::singleShot(0, dialog, [steps, dialog] {
        if (steps->Over)
            return;
        if (steps->Next >= steps->List.size()) {
            // Every step has run and the dialog is still open: end it.
            if (dialog->isVisible())
                dialog->done(-1);
            return;
        }
        const std::function<void()> step = steps->List[steps->Next++];
        step();
        runNext(steps, dialog);
    });
}
} // namespace detail

// Shows the dialog modally and runs the steps on it in order, the first once
// it is up; a dialog the steps leave open ends with -1. The dialog's result.
template <class D>
int RunModal(D& dialog, std::vector<std::function<void()>> steps)
{
    auto state = std::make_shared<detail::Steps>();
    state->List = std::move(steps);
    WhenActiveModal([&dialog](QWidget* w) { return w == &dialog; },
                    [state, &dialog](QWidget*) { detail::runNext(state, &dialog); });
    const int result = dialog.ShowModal();
    state->Over = true;
    return result;
}

} // namespace modal_steps
