// clareas: the chart-zone editor, a program of its own with one window. The main program starts it
// from its own folder with the path of the chart background to edit; every ".bmp" argument is opened.
#include "platform/ui/qt/ItalianTexts.h"
#include "platform/ui/qt/QtUi.h"
#include "tools/zones/MainZoneFrm.h"
#include "tools/zones/views/DialogViews.h"
#include "tools/zones/views/MainZoneView.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(clinora::zones::kTitolo));
    QApplication::setOrganizationName(QStringLiteral("Morvane Software"));
    clinora::ui::installItalianTexts();
    clinora::ui::QtUi ui;
    clinora::zones::RegistraDialoghi();
    clinora::zones::TMainZoneFrm frm(QCoreApplication::applicationDirPath().toStdString());
    clinora::zones::MainZoneView finestra(frm);
    finestra.show();
    std::vector<std::string> argomenti;
    for (int i = 1; i < argc; ++i)
        argomenti.emplace_back(argv[i]);
    QTimer::singleShot(0, &finestra, [&] { frm.ApriArgomenti(argomenti); });
    return QApplication::exec();
}
