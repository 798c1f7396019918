// ClinoraRegEd: the registry settings editor, a program of its own with one window. The main program
// starts it from its own folder; arguments are not used.
#include "platform/ui/qt/ItalianTexts.h"
#include "platform/ui/qt/QtUi.h"
#include "tools/regedit/MainForm.h"
#include "tools/regedit/views/MainFormView.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(clinora::regedit::kTitolo));
    QApplication::setOrganizationName(QStringLiteral("Morvane Software"));
    clinora::ui::installItalianTexts();
    clinora::ui::QtUi ui;
    const std::filesystem::path desktop =
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
    clinora::regedit::TMainForm form(desktop, QCoreApplication::applicationDirPath().toStdString());
    clinora::regedit::MainFormView finestra(form);
    finestra.Mostra();
    return QApplication::exec();
}
