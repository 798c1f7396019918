// Checks of a shown dialog as a user meets it, for the view tests of every subsystem: where Tab goes,
// whether a control is cut off or covers another, whether the window is on the screen. Each check
// returns its findings as readable lines (none when all is well), naming controls by object name.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace clinora::ui::test {

// "objectName (class)" or, without a name, the class and its text when it has one.
inline std::string nameOf(const QWidget* w)
{
    if (!w) return "(nessuno)";
    std::string s = w->objectName().toStdString();
    const QVariant testo = w->property("text");
    if (s.empty() && testo.isValid() && !testo.toString().isEmpty())
        s = "\"" + testo.toString().toStdString() + "\"";
    return s + " (" + w->metaObject()->className() + ")";
}

// A widget's rectangle in its window's coordinates.
inline QRect inWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The controls Tab stops at, in the order of the window's focus chain (from the window on).
inline std::vector<QWidget*> tabStops(QWidget* window)
{
    std::vector<QWidget*> fermate;
    QWidget* w = window;
    for (int giri = 0; giri < 10000; ++giri) {
        w = w->nextInFocusChain();
        if (!w || w == window) break;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisibleTo(window) &&
            w->isEnabled() && w->window() == window)
            fermate.push_back(w);
    }
    return fermate;
}

// Reading order. From the control the form opens on (its focus; without one, the control nearest the top
// left corner) Tab must never go back up the same column nor back left along the same line, until it
// wraps to the top of the form; after the wrap only controls above the first one (a tab bar) may come.
inline std::vector<std::string> tabChainProblems(QWidget* window)
{
    std::vector<std::string> problemi;
    const std::vector<QWidget*> fermate = tabStops(window);
    if (fermate.size() < 2) return problemi;
    auto inizio = std::find(fermate.begin(), fermate.end(), window->focusWidget());
    if (inizio == fermate.end())
        inizio = std::min_element(fermate.begin(), fermate.end(), [](QWidget* a, QWidget* b) {
            const QRect ra = inWindow(a), rb = inWindow(b);
            return std::make_pair(ra.top(), ra.left()) < std::make_pair(rb.top(), rb.left());
        });
    std::vector<QWidget*> giro(inizio, fermate.end());
    giro.insert(giro.end(), fermate.begin(), inizio);
    const QRect primo = inWindow(giro.front());
    bool risalito = false;
    for (std::size_t i = 1; i < giro.size(); ++i) {
        const QRect a = inWindow(giro[i - 1]), b = inWindow(giro[i]);
        const bool sopraIlPrimo = b.bottom() < primo.top();
        if (!risalito && sopraIlPrimo) {
            risalito = true; // back to the top of the form
            continue;
        }
        if (risalito && !sopraIlPrimo) {
            problemi.push_back(nameOf(giro[i]) + " viene dopo la fine del modulo, prima di " +
                               nameOf(giro.front()));
            continue;
        }
        const int sovrapX = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
        const int sovrapY = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
        const bool stessaRiga = sovrapY > std::min(a.height(), b.height()) / 2;
        if (b.bottom() < a.top() && sovrapX > 0)
            problemi.push_back("Tab risale da " + nameOf(giro[i - 1]) + " a " + nameOf(giro[i]));
        else if (stessaRiga && b.right() < a.left())
            problemi.push_back("Tab torna a sinistra da " + nameOf(giro[i - 1]) + " a " + nameOf(giro[i]));
    }
    return problemi;
}

namespace dettaglio {

inline void gestiti(QLayout* l, std::vector<QWidget*>& out)
{
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (!item) continue;
        if (QWidget* w = item->widget())
            out.push_back(w);
        else if (QLayout* sotto = item->layout())
            gestiti(sotto, out);
    }
}

// The least a widget can be given without cutting it, as layouts reckon it.
inline QSize minimoUtile(const QWidget* w)
{
    const QSize minimo = w->minimumSize(), suggerito = w->sizeHint(), piccolo = w->minimumSizeHint();
    const QSizePolicy p = w->sizePolicy();
    auto lato = [](int fisso, QSizePolicy::Policy politica, int pieno, int ridotto) {
        if (fisso > 0) return fisso;
        if (politica == QSizePolicy::Ignored) return 0;
        return std::max(0, (politica & QSizePolicy::ShrinkFlag) ? ridotto : pieno);
    };
    return {lato(minimo.width(), p.horizontalPolicy(), suggerito.width(), piccolo.width()),
            w->hasHeightForWidth()
                ? 0
                : lato(minimo.height(), p.verticalPolicy(), suggerito.height(), piccolo.height())};
}

} // namespace dettaglio

// Every visible control a layout places: inside its parent, at least as large as it can be drawn
// whole, and clear of the others of the same parent.
inline std::vector<std::string> layoutProblems(QWidget* window)
{
    std::vector<std::string> problemi;
    std::vector<QWidget*> genitori{window};
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisibleTo(window)) genitori.push_back(w);
    for (QWidget* genitore : genitori) {
        QLayout* l = genitore->layout();
        if (!l) continue;
        std::vector<QWidget*> figli, visibili;
        dettaglio::gestiti(l, figli);
        for (QWidget* w : figli)
            if (w->isVisibleTo(window)) visibili.push_back(w);
        for (std::size_t i = 0; i < visibili.size(); ++i) {
            QWidget* w = visibili[i];
            if (!genitore->rect().contains(w->geometry()))
                problemi.push_back(nameOf(w) + " esce da " + nameOf(genitore));
            const QSize minimo = dettaglio::minimoUtile(w);
            if (w->width() < minimo.width() || w->height() < minimo.height())
                problemi.push_back(nameOf(w) + " tagliato: " + std::to_string(w->width()) + "x" +
                                   std::to_string(w->height()) + " invece di " +
                                   std::to_string(minimo.width()) + "x" + std::to_string(minimo.height()));
            for (std::size_t j = i + 1; j < visibili.size(); ++j)
                if (w->geometry().intersects(visibili[j]->geometry()))
                    problemi.push_back(nameOf(w) + " copre " + nameOf(visibili[j]));
        }
    }
    return problemi;
}

// The window, frame included, inside its screen's work area less a panel of `pannello` pixels at the
// bottom (the task bar of the desktops the surgeries use).
inline std::vector<std::string> screenProblems(QWidget* window, int pannello)
{
    const QScreen* schermo = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QRect area = schermo->availableGeometry();
    area.setBottom(area.bottom() - pannello);
    const QRect f = window->frameGeometry();
    if (area.contains(f)) return {};
    return {nameOf(window) + " fuori dallo schermo: " + std::to_string(f.width()) + "x" +
            std::to_string(f.height()) + " a " + std::to_string(f.left()) + "," + std::to_string(f.top()) +
            " in " + std::to_string(area.width()) + "x" + std::to_string(area.height())};
}

// The letter Alt types for `testo` ("&Salva" gives s; "&&" is a plain ampersand), or none.
inline QChar mnemonicOf(const QString& testo)
{
    for (qsizetype i = 0; i + 1 < testo.size(); ++i) {
        if (testo[i] != u'&') continue;
        if (testo[i + 1] == u'&') {
            ++i;
            continue;
        }
        return testo[i + 1].toLower();
    }
    return {};
}

namespace dettaglio {

inline void mnemonicoUnico(std::map<QChar, QString>& visti, const QString& testo,
                           std::vector<std::string>& problemi)
{
    const QChar m = mnemonicOf(testo);
    if (m.isNull() || m.isSpace()) return;
    const auto [gia, nuovo] = visti.emplace(m, testo);
    if (!nuovo)
        problemi.push_back("\"" + gia->second.toStdString() + "\" e \"" + testo.toStdString() +
                           "\" usano Alt+" + QString(m).toStdString());
}

} // namespace dettaglio

namespace dettaglio {

// Inside one of Qt's own dialogs: its texts are Qt's translation, not ours.
inline bool diQt(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (w->inherits("QFontDialog") || w->inherits("QColorDialog") || w->inherits("QFileDialog"))
            return true;
        if (w->isWindow()) break;
    }
    return false;
}

} // namespace dettaglio

// No two controls a user reaches by Alt in one window share the letter: buttons, group boxes, labels
// that lead to a field, and tabs, of what is visible now (another tab page's controls answer only there).
inline std::vector<std::string> mnemonicProblems(QWidget* window)
{
    std::vector<std::string> problemi;
    std::map<QChar, QString> visti;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || dettaglio::diQt(w)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            dettaglio::mnemonicoUnico(visti, b->text(), problemi);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            dettaglio::mnemonicoUnico(visti, g->title(), problemi);
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            dettaglio::mnemonicoUnico(visti, l->text(), problemi);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) dettaglio::mnemonicoUnico(visti, t->tabText(i), problemi);
    }
    return problemi;
}

// The same for the items of one menu (its sub-menus are menus of their own).
inline std::vector<std::string> mnemonicProblems(const QMenu* menu)
{
    std::vector<std::string> problemi;
    std::map<QChar, QString> visti;
    for (const QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator()) dettaglio::mnemonicoUnico(visti, a->text(), problemi);
    return problemi;
}

} // namespace clinora::ui::test
