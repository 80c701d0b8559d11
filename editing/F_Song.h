#pragma once
// TSongForm: the window of the open song. A borderless child window that
// fills the main window's client area and hosts one pane, the sequencer or
// the notation pane, laid out at (1, 0) with the width less 4 and the height
// less the bottom margin. Exactly one exists at a time; the main window
// destroys it and makes a new one when another song becomes current, so a
// window never holds two songs. Its logic is TSongControl (Control()).

#include <memory>
#include <string>

#include <QWidget>

#include "editing/u_SongControl.h"

// Makes the pane widgets as children of the song window.
class TPaneWidgetFactory {
public:
    virtual ~TPaneWidgetFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<TTapePane> CreateTapePane(QWidget* parent) = 0;
    [[nodiscard]] virtual std::unique_ptr<TScorePane> CreateScorePane(QWidget* parent, int viewKind) = 0;
};

class TSongForm : public QWidget, private TPaneFactory {
public:
    // A child of the main window, filling its client area and following its
    // size. The factory and the host outlive the window.
    TSongForm(QWidget* mainWindow, TPaneWidgetFactory& panes, TSongHost& host, TSongEnvironment env);
    ~TSongForm() override;

    // Binds the song (not owned) and opens its stored view.
    void SetSong(const std::string& fileName, const std::string& folder, bool band, TTapeSong* song);
    [[nodiscard]] TSongControl& Control() { return *m_control; }
    void FormActivate() { m_control->Activate(); }

protected:
    // Shown: the window becomes the active one (FormActivate).
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<TTapePane> CreateTapePane() override;
    std::unique_ptr<TScorePane> CreateScorePane(int viewKind) override;

    TPaneWidgetFactory& m_panes;
    std::unique_ptr<TSongControl> m_control;
};
