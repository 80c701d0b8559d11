#pragma once
// TOptionFrame: the base of every page of the two options dialogs and the
// protocol by which the dialogs host them.
//
// The program options dialog fills a page from its copy of the settings
// when the page is shown (LoadFromConfig) and stores it when the page is
// left and on OK (SaveToConfig); the score options dialog does the same
// with its working data of one score (LoadFromScore, SaveToScore) and may
// ask for the reduced form (HideDetails). ApplyTexts sets the captions from
// the language table, at creation and after a language switch. ScoreMode
// tells a page that both dialogs place which side it edits. Pages that work
// on the dialog's copies directly (hot keys, drum maps, guide lines) use
// ShowPage and StorePage, which take no argument.

#include <QFrame>

class TConfigFile;
class TScoreOptionsData;

class TOptionFrame : public QFrame {
public:
    explicit TOptionFrame(QWidget* parent = nullptr);
    ~TOptionFrame() override;

    virtual void ApplyTexts() {}
    virtual void LoadFromConfig(TConfigFile& config);
    virtual void SaveToConfig(TConfigFile& config);
    virtual void LoadFromScore(TScoreOptionsData& data);
    virtual void SaveToScore(TScoreOptionsData& data);
    virtual void HideDetails() {}
    // The argument-free show and store operations.
    virtual void ShowPage() {}
    virtual void StorePage() {}
    // Pages with a list of the score's staffs (key and staff pages): the
    // number of entries, and selecting one (-1: none) with the handling of
    // a click on it.
    [[nodiscard]] virtual int StaffCount() const { return 0; }
    virtual void SelectStaff(int index) { (void)index; }

    // False after LoadFromConfig, true after LoadFromScore.
    bool ScoreMode = false;
};

// A page frame of the class placed on the parent at the rectangle, hidden
// until its dialog shows it.
template <class T>
T* makeOptionFrame(QWidget* parent, const QRect& place)
{
    auto* f = new T(parent);
    f->setGeometry(place);
    f->hide();
    return f;
}
