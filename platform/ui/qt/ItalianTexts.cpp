// Loading of Qt's Italian translations and of the suite's button texts; see ItalianTexts.h.
#include "platform/ui/qt/ItalianTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace clinora::ui {

namespace {

// Answers only OK and Cancel of Qt's standard buttons; everything else falls through to Qt's file.
class TestiPulsanti final : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        (void)disambiguation;
        (void)n;
        if (!context || !sourceText || std::strcmp(context, "QPlatformTheme") != 0) return {};
        if (std::strcmp(sourceText, "OK") == 0) return QString::fromUtf8(kTestoOk);
        if (std::strcmp(sourceText, "Cancel") == 0) return QString::fromUtf8(kTestoAnnulla);
        return {};
    }
};

} // namespace

bool installItalianTexts()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Owned by the application, so they live exactly as long as it does.
    static constexpr const char* kMarca = "clinoraTestiItaliani";
    if (app->findChild<QTranslator*>(kMarca, Qt::FindDirectChildrenOnly))
        return app->property(kMarca).toBool();
    auto* qt = new QTranslator(app);
    const bool caricato = qt->load(QLocale(QLocale::Italian, QLocale::Italy), "qtbase", "_",
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (caricato) QCoreApplication::installTranslator(qt);
    // Installed last, so it is asked first.
    auto* pulsanti = new TestiPulsanti(app);
    pulsanti->setObjectName(kMarca);
    QCoreApplication::installTranslator(pulsanti);
    app->setProperty(kMarca, caricato);
    return caricato;
}

} // namespace clinora::ui
