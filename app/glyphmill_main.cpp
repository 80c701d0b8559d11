// Glyphmill: the editor of the graphic macro library.
#include <QApplication>

#include "glyphmill/F_Main.h"
#include "glyphmill/u_GraficLibrary.h"
#include "platform/plat_Form.h"
#include "platform/plat_app.h"

// Builds the form only after the application object, fonts and program mode are in place, and
// destroys it before the application object.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    plat::registerProgramFonts();
    SetMacroProgram(TMacroProgram::Glyphmill);
    TMainForm form;
    plat::setMainWindow(&form);
    form.show();
    return app.exec();
}
