// Loading Qt's Italian catalogue.
#include "platform/ui/qt/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace clinora::ui {

bool installItalianTranslations(QCoreApplication& app)
{
    // Set only after both load and install succeed, so a failed call leaves it null and the next
    // call tries again.
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qt_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleting it also takes it off its parent `app`.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace clinora::ui
