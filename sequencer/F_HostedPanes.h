#pragma once
// The panes the tape pane hosts besides the arrangement pane, in their least
// form until each has its own window: an empty child of the tape pane in
// the form's colour, placed where the layout puts it, whose operations note
// themselves (sequencer/u_TapeControl). TEventForm the event list,
// TGlobalCtrlForm the global track window, TEditorForm the part editor,
// TBandForm the band pane.

#include <QWidget>

#include "sequencer/u_TapeControl.h"

// Names the window and gives it the form's colour.
void SetupLeastPaneWindow(QWidget& window, const char* name);

// A least pane: the window follows the placement the tape pane gives.
template <class Pane>
class TLeastPaneForm : public QWidget, public Pane {
public:
    TLeastPaneForm(QWidget* parent, const char* name) : QWidget(parent) { SetupLeastPaneWindow(*this, name); }

protected:
    void ApplyBounds(int left, int top, int width, int height) override { setGeometry(left, top, width, height); }
    void ApplyShow() override { show(); }
};

class TEventForm : public TLeastPaneForm<TEventPane> {
public:
    explicit TEventForm(QWidget* parent) : TLeastPaneForm(parent, "EventForm") {}
};

class TGlobalCtrlForm : public TLeastPaneForm<TGlobalPane> {
public:
    explicit TGlobalCtrlForm(QWidget* parent) : TLeastPaneForm(parent, "GlobalCtrlForm") {}
};

class TEditorForm : public TLeastPaneForm<TEditorPane> {
public:
    explicit TEditorForm(QWidget* parent) : TLeastPaneForm(parent, "EditorForm") {}
};

class TBandForm : public TLeastPaneForm<TBandPane> {
public:
    explicit TBandForm(QWidget* parent) : TLeastPaneForm(parent, "BandForm") {}
};
