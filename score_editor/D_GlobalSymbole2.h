#pragma once
// TGlobalSymbol2: the properties dialog of a guitar grip or a picture on a
// score page, shown modally. It shows the object's place (and a picture's
// size) in millimetres, the grip's size or the picture's scale, the grip's
// chord and the picture's file. The dialog changes nothing by itself: the
// caller sets it up from the object, and on OK reads it back into the
// object (ReadGrip, ReadPicture), which also stores the size or scale as
// the one used last.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/plat_Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TFreeDrawGuitarObject;
class TFreeDrawPictureObject;
class TGripPicture;
class TQx_BitBttn;
class TQx_ZorPanel;

class TGlobalSymbol2 : public plat::Form {
public:
    static constexpr int CaptionText = 8701, ValuesText = 8707, XText = 8708, YText = 8709, WidthText = 8710,
                         HeightText = 8711, ScaleText = 8722, PictureText = 8723, SizeText = 8724;
    // Settings: the grip size and the scales of pictures and piano-chord
    // pictures used last.
    static constexpr int GripSizeSetting = 1440, PianoScaleSetting = 1441, PictureScaleSetting = 1442;
    // The grip size before any was used.
    static constexpr int GripSizeDefault = 20;

    explicit TGlobalSymbol2(QWidget* Owner = nullptr);
    ~TGlobalSymbol2() override;

    // A grip: its place, its own grip size (the size used last when it has
    // none) and its chord; width and height are not shown.
    void SetupGrip(const TFreeDrawGuitarObject& grip, int size);
    // Place from the millimetre fields, grip size from the spin (stored as
    // the size used last), the chord with the grip code it had.
    void ReadGrip(TFreeDrawGuitarObject& grip) const;
    // A picture: place and size, its own scale (the spin up to 200), its
    // preview when the file exists and its file name in any case.
    void SetupPicture(const TFreeDrawPictureObject& picture, int scale);
    // Place and size from the fields (a negative extent moves the edge),
    // the scale from the spin (stored in the setting given), the file.
    void ReadPicture(TFreeDrawPictureObject& picture, int settingsId) const;

    // Another grip through the grip choice dialog: its code is kept and its
    // name shown as the chord.
    void ChordChangeButtonClick();
    // Another picture file, starting in the folder of the one shown.
    void LoadBttnClick();
    void HelpBtnClick();

    // The grip choice: true with the chosen grip's code and name on OK.
    std::function<bool(std::string& code, std::string& name)> ChooseGrip;
    // The picture file choice: true with the chosen path.
    std::function<bool(const std::string& folder, std::string& path)> ChoosePicture;

    QGroupBox* GroupBox1;
    QLineEdit* LeftEdit;
    QLineEdit* TopEdit;
    QLineEdit* WidthEdit;
    QLineEdit* HeightEdit;
    QLabel* WidthLabel;
    QLabel* HeightLabel;
    QLabel* Label1;
    QSpinBox* TextSizeSpin;
    QGroupBox* ChordGroupBox;
    QLineEdit* AkkordEdit;
    TQx_ZorPanel* GitiPanel;
    TGripPicture* GitiImage;
    TQx_BitBttn* ChordChangeButton;
    QGroupBox* PictureGroupBox;
    QLabel* PictureImage;
    QLabel* StaticText;
    TQx_BitBttn* LoadBttn;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

private:
    void showPicture(const std::string& path);

    std::string m_gripCode;
};
