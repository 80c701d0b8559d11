#pragma once
// Running one of the options dialogs from a main window item in a test.
#include <functional>

#include <QAction>

#include "tests/support/modal_steps.h"

namespace optionstest {

// Triggers the action and acts on the modal dialog of type D it opens; the
// dialog then closes by its OK or Cancel button unless act closed it.
// Whether the dialog came up.
template <class D>
bool RunDialogOf(QAction* trigger, const std::function<void(D&)>& act, bool ok)
{
    bool opened = false;
    modal_steps::WhenModal<D>([&](D& d) {
        opened = true;
        act(d);
        if (d.isVisible())
            (ok ? d.OkBtn : d.CancelBtn)->Click();
    });
    trigger->trigger();
    return opened;
}

} // namespace optionstest
