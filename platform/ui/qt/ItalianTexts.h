// Qt's own texts in Italian: the buttons of message boxes and button boxes, the file, print, colour and
// font dialogs. Qt's translations (qtbase_it from the system's Qt translations folder) are loaded, and
// on top of them the suite's own two button texts, so that OK and Cancel read "&OK" and "&Annulla" with
// the same accelerator in Qt's boxes as in the suite's dialogs.
#pragma once

class QCoreApplication;

namespace clinora::ui {

// The suite's texts of the accept and cancel buttons.
inline constexpr const char* kTestoOk = "&OK";
inline constexpr const char* kTestoAnnulla = "&Annulla";

// Installs the translations into the running application; a second call does nothing. False when
// there is no application or Qt's Italian file cannot be found (the suite's two button texts are
// installed even then). Programs call it right after creating their QApplication.
bool installItalianTexts();

} // namespace clinora::ui
