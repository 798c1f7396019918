// Clinora: the main program. The application object of the toolkit, Qt's texts in Italian, the user
// interface over Qt, every piece of the program (InstallaProgramma), then the entry point.
#include "app/shell/InstallaProgramma.h"
#include "app/shell/OwlMain.h"
#include "app/shell/RisposteUi.h"
#include "platform/ui/qt/ItalianTexts.h"
#include "platform/ui/qt/QtUi.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Clinora"));
    QApplication::setOrganizationName(QStringLiteral("Morvane Software"));
    QApplication::setApplicationVersion(QStringLiteral(CLINORA_VERSION));
    // The frame decides when the run ends (its close may be refused), not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    clinora::ui::installItalianTexts();
    clinora::ui::QtUi ui;
    // Off unless the environment names a file of answers (a program started by a test).
    const auto risposte = clinora::shell::UiRisposteDaAmbiente(ui);
    clinora::shell::InstallaProgramma();
    return clinora::shell::OwlMain(std::vector<std::string>(argv, argv + argc));
}
