// Qt's own texts in Italian: the standard buttons ("Annulla", "&Sì"), the common dialogs and the
// context menus of the edit controls, from the catalogues of the Qt translations package.
#pragma once

class QCoreApplication;

namespace clinora::ui {

// Loads Qt's Italian catalogue (qt_it, which brings qtbase_it) from Qt's translations folder and
// installs it in `app`, once per process. False when the catalogue is not there (Qt's texts then stay
// English).
bool installItalianTranslations(QCoreApplication& app);

} // namespace clinora::ui
