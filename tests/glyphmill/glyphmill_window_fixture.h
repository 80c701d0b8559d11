#pragma once
// The macro editor's main window under test: a temporary home folder (so
// the data folder, "Macros.ini" and "Glyphmill.cfd" are the test's own),
// the editor's rules, a chosen system language, libraries written from code,
// and the answers to the editor's message dialogs, recorded as they come.

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/zor_scl_2.h"
#include "glyphmill/F_Main.h"
#include "glyphmill/u_GraficLibrary.h"
#include "glyphmill/zor_Msg.h"
#include "tests/support/temp_folder.h"

// One message or question as it showed.
struct ShownMessage {
    std::string Caption;
    std::string Text;
    int Kind = 0;
    int Width = 0;
    std::vector<int> ButtonLefts; // of the visible buttons: OK, No, Cancel
};

// Answers every TBtnBottomDlg that comes up with the next queued result
// (1 when the queue is empty) and records it.
class MessageAnswers {
public:
    MessageAnswers()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    std::deque<int> Results;
    std::vector<ShownMessage> Shown;

private:
    void poll()
    {
        auto* d = dynamic_cast<TBtnBottomDlg*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        ShownMessage m;
        m.Caption = d->Caption();
        m.Text = d->Text1->text().toStdString();
        m.Kind = d->Kind;
        m.Width = d->width();
        for (QWidget* b : {static_cast<QWidget*>(d->OKBtn), static_cast<QWidget*>(d->NoBtn),
                           static_cast<QWidget*>(d->CancelBtn)})
            if (b->isVisible())
                m.ButtonLefts.push_back(b->x());
        Shown.push_back(m);
        int r = 1;
        if (!Results.empty()) {
            r = Results.front();
            Results.pop_front();
        }
        d->SetModalResult(r);
    }
    QTimer m_timer;
};

class GlyphmillWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        m_oldXdg = xdg ? xdg : "";
        m_hadXdg = xdg != nullptr;
        ::setenv("HOME", m_home.path().c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::create_directories(GlyphmillDataFolder());
        m_oldProgram = GetMacroProgram();
        SetMacroProgram(TMacroProgram::Glyphmill);
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
        GlyphmillSettings.reset();
    }
    void TearDown() override
    {
        Window.reset();
        GlyphmillSettings.reset();
        QLocale::setDefault(QLocale::c());
        SetMacroProgram(m_oldProgram);
        ::setenv("HOME", m_oldHome.c_str(), 1);
        if (m_hadXdg)
            ::setenv("XDG_CONFIG_HOME", m_oldXdg.c_str(), 1);
    }

    [[nodiscard]] std::string dataFolder() const { return GlyphmillDataFolder(); }
    [[nodiscard]] std::string defaultLibrary() const { return dataFolder() + "Macros.ini"; }

    // A library of groups "G0".. each with the macros "M0".. (the counts
    // given), each macro with one line element; written to the path.
    static void writeLibrary(const std::string& path, const std::vector<int>& macroCounts)
    {
        TGraficLibrary lib(path);
        for (std::size_t g = 0; g < macroCounts.size(); ++g) {
            auto group = std::make_unique<TMacroGroup>("G" + std::to_string(g));
            for (int m = 0; m < macroCounts[g]; ++m) {
                auto macro = std::make_unique<TMacroObject>("M" + std::to_string(m));
                macro->Width = 40 + m;
                auto e = std::make_unique<TGraficItem>();
                e->Kind = gk::Line;
                e->Points[1] = {20, 20};
                e->PointCount = e->YCount = 2;
                macro->Add(std::move(e));
                group->Add(std::move(macro));
            }
            lib.Add(std::move(group));
        }
        ASSERT_TRUE(lib.Save());
    }

    // Settings written before the window starts.
    TConfigFile& settings()
    {
        if (!m_settings) {
            m_settings = std::make_unique<TConfigFile>(dataFolder() + "Glyphmill.cfd", GmSettingsFileId);
            m_settings->Load();
        }
        return *m_settings;
    }

    // Starts the window (answering a load-error message should one come).
    TMainForm& start()
    {
        if (m_settings) {
            m_settings->Save();
            m_settings.reset();
        }
        Window = std::make_unique<TMainForm>();
        return *Window;
    }

    // The text of a language id in the English table.
    static std::string en(int id) { return GetEditorLangText(id, "?"); }

    MessageAnswers Answers;
    std::unique_ptr<TMainForm> Window;

private:
    TempFolder m_home;
    std::string m_oldHome;
    std::string m_oldXdg;
    bool m_hadXdg = false;
    TMacroProgram m_oldProgram = TMacroProgram::Tessil;
    std::unique_ptr<TConfigFile> m_settings;
};
