#pragma once
// The panes the tape pane hosts besides the arrangement pane, in their least
// form until each has its own window: an empty child of the tape pane in
// the form's colour, placed where the layout puts it, whose operations note
// themselves (sequencer/u_TapeControl). TEventForm the event list,
// TGlobalCtrlForm the global track window, TEditorForm the part editor,
// TBandForm the band pane.

#include <QWidget>

#include "sequencer/u_TapeControl.h"

// The window side shared by the least panes.
class TLeastPaneWindow : public QWidget {
public:
    TLeastPaneWindow(QWidget* parent, const char* name);
};

class TEventForm : public TLeastPaneWindow, public TEventPane {
public:
    explicit TEventForm(QWidget* parent) : TLeastPaneWindow(parent, "EventForm") {}

protected:
    void ApplyBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ApplyShow() override { show(); }
};

class TGlobalCtrlForm : public TLeastPaneWindow, public TGlobalPane {
public:
    explicit TGlobalCtrlForm(QWidget* parent) : TLeastPaneWindow(parent, "GlobalCtrlForm") {}

protected:
    void ApplyBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ApplyShow() override { show(); }
};

class TEditorForm : public TLeastPaneWindow, public TEditorPane {
public:
    explicit TEditorForm(QWidget* parent) : TLeastPaneWindow(parent, "EditorForm") {}

protected:
    void ApplyBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ApplyShow() override { show(); }
};

class TBandForm : public TLeastPaneWindow, public TBandPane {
public:
    explicit TBandForm(QWidget* parent) : TLeastPaneWindow(parent, "BandForm") {}

protected:
    void ApplyBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ApplyShow() override { show(); }
};
