#pragma once
// TStyleVerwaltungDlg: the style and favourite manager. It edits a working
// copy of a two-level list (TStyleList): folders holding named file entries,
// and, in the favourites, single top-level entries. Mode 0 edits the style
// directory (list order; the first folder is the program's own and can
// neither be deleted nor dragged, nor its styles), mode 1 the favourites
// (shown in reverse list order, the last entry on top), mode 2 adds the
// open song to the favourites (OK adds it; only folders can be made).
//
// A folder node shows its name, an entry "name ->path". Every change goes
// to the working list and the tree is rebuilt from it, so tree and list
// never disagree. Entries are moved by dragging them with the left button
// (press more than 22 pixels from the tree's left edge, move more than 2
// pixels); the drop rules follow the mode (CanDrop, Drop).

#include <functional>
#include <memory>
#include <string>

#include "platform/plat_Form.h"
#include "styles/u_styles.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TQx_BitBttn;
class TStVerwChngNameDlg;

class TStyleVerwaltungDlg : public plat::Form {
public:
    // Language texts.
    static constexpr int TextFavouriteFolder = 7650, TextInsertFavourite = 7651, TextFavouriteDelete = 7652,
                         TextFavouriteChange = 7653, TextFavouritesCaption = 7654, TextAddFavouriteCaption = 7655,
                         TextFavouriteNameLabel = 7656, TextFavouriteDefaultName = 7657, TextPathLabel = 7658,
                         TextStyleFolder = 7660, TextInsertStyle = 7661, TextStyleDelete = 7662,
                         TextStyleChange = 7663, TextStylesCaption = 7664, TextStyleDefaultName = 7665,
                         TextFolderDefaultName = 7666, TextStyleNameLabel = 7667, TextFolderLabel = 7668,
                         TextFirstFolderFixed = 7669;
    // Pixels from the tree's left edge below which a press starts no drag,
    // and the distance a move must go before the drag starts.
    static constexpr int DragLeftEdge = 22, DragStartDistance = 2;

    // A node of the tree: the list index of its folder or single entry and
    // the index of the entry inside the folder (-1 for the top node).
    struct TNode {
        int Dir = -1;
        int File = -1;
        [[nodiscard]] bool Valid() const { return Dir >= 0; }
        bool operator==(const TNode&) const = default;
    };

    // Mode 0 styles, 1 favourites, 2 add one favourite.
    explicit TStyleVerwaltungDlg(QWidget* owner, int mode);
    ~TStyleVerwaltungDlg() override;

    [[nodiscard]] int Mode() const { return m_mode; }
    // The working copy becomes a deep copy of the list.
    void SetStyleList(const TStyleList& list);
    // The caller's list is replaced by a deep copy of the working copy.
    void GetStyleList(std::unique_ptr<TStyleList>& list) const;
    [[nodiscard]] const TStyleList& WorkingList() const { return *m_list; }
    // Mode 2: the song's full path; the text field shows its file name
    // without the extension.
    void SetFavouritePath(const std::string& path);
    [[nodiscard]] const std::string& FavouritePath() const { return m_favouritePath; }

    // The buttons' handlers.
    void MakeOrdnerClick();
    void InsertStyleClick();
    void ChangeSelClick();
    void DelSelectedClick();
    void OkBtnClick();

    // The selected node (invalid when none) and selecting one.
    [[nodiscard]] TNode Selected() const;
    void Select(TNode node);
    // The tree item of a node; null when the node is not shown.
    [[nodiscard]] QTreeWidgetItem* ItemOf(TNode node) const;
    // The tree text of a node: a folder's name, else "name ->path".
    [[nodiscard]] std::string NodeText(TNode node) const;
    // Whether the node may be dragged, and dropped onto target (an invalid
    // target: empty space).
    [[nodiscard]] bool CanDrag(TNode node) const;
    [[nodiscard]] bool CanDrop(TNode source, TNode target) const;
    // Moves the source by the mode's rules; the moved node is selected.
    void Drop(TNode source, TNode target);

    // Called with the name dialog before it runs (tests drive it).
    std::function<void(TStVerwChngNameDlg&)> OnNameDialog;
    // The refusal's message box (caption, text); the program's by default.
    std::function<void(int, int)> Refuse;

    QTreeWidget* StyleTreeView = nullptr;
    QLineEdit* Favorit_Text = nullptr;
    TQx_BitBttn* MakeOrdner = nullptr;
    TQx_BitBttn* InsertStyle = nullptr;
    TQx_BitBttn* DelSelected = nullptr;
    TQx_BitBttn* ChangeSel = nullptr;
    TQx_BitBttn* OkBtn = nullptr;
    TQx_BitBttn* CancelBtn = nullptr;
    TQx_BitBttn* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void formShow();
    void buildTree(TNode select);
    void selectionChanged();
    // Runs the name dialog; true on OK with name (and path) entered.
    bool askName(const std::string& caption, int nameLabel, const std::string& name, bool showPath,
                 const std::string& path, bool okEnabled, std::string& newName, std::string& newPath);
    [[nodiscard]] TNode nodeOf(const QTreeWidgetItem* item) const;
    [[nodiscard]] bool isFolder(TNode node) const;
    [[nodiscard]] int singleCount() const;
    // Adds a new entry as InsertStyle does at the selected node.
    void insertEntryAt(TNode at, const std::string& name, const std::string& path);
    // Takes the node out of the list as a file entry (a single entry loses
    // its list slot).
    std::unique_ptr<TStyleFile> takeEntry(TNode node);
    [[nodiscard]] TNode nodeAtTreePoint(const QPoint& p) const;
    void dragMove(const QPoint& p);
    void endDrag(const QPoint& p);

    int m_mode = 0;
    std::unique_ptr<TStyleList> m_list;
    std::string m_favouritePath;
    bool m_shown = false;
    QPoint m_downPoint{-1, -1};
    bool m_dragging = false;
    TNode m_dragged;
    TNode m_hovered;
};
