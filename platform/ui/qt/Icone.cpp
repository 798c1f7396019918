// The commands' icons; see Icone.h.
#include "platform/ui/qt/Icone.h"

#include "platform/ui/Comandi.h"

#include <QFile>
#include <QString>

namespace clinora::ui {

namespace {

QString nomeQt(std::string_view nome)
{
    return QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size()));
}

QString filePropria(std::string_view nome)
{
    return QStringLiteral(":/clinora/icone/%1.svg").arg(nomeQt(nome));
}

// Without a desktop (a bare window manager, a virtual display) Qt has no theme of its own: the one that
// the program installs stands in.
void temaIniziale()
{
    static const bool fatto = [] {
        const QString tema = QIcon::themeName();
        if (tema.isEmpty() || tema == QStringLiteral("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    (void)fatto;
}

} // namespace

bool iconaPropria(std::string_view nome)
{
    return !nome.empty() && QFile::exists(filePropria(nome));
}

QIcon icona(std::string_view nome)
{
    if (nome.empty()) return {};
    temaIniziale();
    const QIcon propria = iconaPropria(nome) ? QIcon(filePropria(nome)) : QIcon();
    return QIcon::fromTheme(nomeQt(nome), propria);
}

QIcon iconaComando(int id)
{
    const DescrittoreComando* d = comandi().trova(id);
    return d ? icona(d->icona) : QIcon();
}

} // namespace clinora::ui
