// The shared form behaviour of the dialog views; see FormView.h.
#include "platform/ui/qt/FormView.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <set>
#include <tuple>

namespace clinora::ui {

namespace {

bool conTab(const QWidget* w)
{
    // The policy is a set of flags: StrongFocus and WheelFocus contain TabFocus and pass,
    // ClickFocus and NoFocus do not.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Controls that look after their own inner widgets (a combo's line edit, a list's viewport).
bool controlloUnico(const QWidget* w)
{
    // A QScrollArea is left out although it is an abstract scroll area, because it holds a form
    // whose fields must be walked one by one.
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w));
}

// Walks the widgets the way the layouts place them.
class Lettura
{
public:
    std::vector<QWidget*> ordine;

    void widget(QWidget* w)
    {
        // The insertion marks the widget as seen before anything below it is walked. A widget met
        // again, through a layout and then as a child, is therefore listed once, at its first
        // place.
        if (!w || w->isWindow() || !visti_.insert(w).second) return;
        if (controlloUnico(w)) {
            if (conTab(w)) ordine.push_back(w);
            return;
        }
        if (auto* schede = qobject_cast<QTabWidget*>(w)) {
            // The tab bar comes before the pages, and the pages follow in tab order, the hidden
            // ones included. They are marked as seen by then, so the contenuto call below does not
            // list them again.
            widget(schede->tabBar());
            for (int i = 0; i < schede->count(); ++i)
                widget(schede->widget(i));
            contenuto(w); // whatever else it holds (corner widgets)
            return;
        }
        // A widget with a focus proxy hands its focus on; the proxy gets its own place when the
        // walk reaches it.
        if (conTab(w) && !w->focusProxy()) ordine.push_back(w);
        contenuto(w);
    }

    void contenuto(QWidget* w)
    {
        if (QLayout* l = w->layout()) layout(l);
        // Children no layout places come after, by position.
        std::vector<QWidget*> liberi;
        // Runs after the layout walk, so whatever a layout placed is already in visti_ and only
        // the loose children are left.
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && !visti_.count(c))
                liberi.push_back(c);
        std::stable_sort(liberi.begin(), liberi.end(), [](const QWidget* a, const QWidget* b) {
            // The top edge counts first, then the left one: y 10, x 80 comes before y 12, x 0,
            // even if the two look like one row.
            return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
        });
        for (QWidget* c : liberi)
            widget(c);
    }

    void layout(QLayout* l)
    {
        struct Voce
        {
            // Row, column, then index in the layout. If a grid got cell (0,1) first and (0,0)
            // second, the keys are {0,1,0} and {0,0,1}, and the second is read first.
            std::tuple<int, int, int> chiave;
            QLayoutItem* item;
        };
        std::vector<Voce> voci;
        auto* griglia = qobject_cast<QGridLayout*>(l);
        auto* modulo = qobject_cast<QFormLayout*>(l);
        auto* scatola = qobject_cast<QBoxLayout*>(l);
        // These directions place the first item at the far end. Negating the index turns items 0,
        // 1, 2 into rows 0, -1, -2, so the last one added is read first.
        const bool rovescio = scatola && (scatola->direction() == QBoxLayout::RightToLeft ||
                                          scatola->direction() == QBoxLayout::BottomToTop);
        for (int i = 0; i < l->count(); ++i) {
            int riga = 0, colonna = 0, unoRiga = 0, unoColonna = 0;
            if (griglia) {
                griglia->getItemPosition(i, &riga, &colonna, &unoRiga, &unoColonna);
            } else if (modulo) {
                QFormLayout::ItemRole ruolo = QFormLayout::LabelRole;
                modulo->getItemPosition(i, &riga, &ruolo);
                // LabelRole is lower than FieldRole, so the label sorts before the field of its
                // row.
                colonna = static_cast<int>(ruolo);
            } else {
                riga = rovescio ? -i : i;
            }
            voci.push_back({{riga, colonna, i}, l->itemAt(i)});
        }
        std::stable_sort(voci.begin(), voci.end(),
                         [](const Voce& a, const Voce& b) { return a.chiave < b.chiave; });
        for (const Voce& v : voci) {
            // Spacers are neither widget nor layout and drop out in the tests below.
            if (!v.item) continue;
            if (QWidget* w = v.item->widget())
                widget(w);
            else if (QLayout* sotto = v.item->layout())
                layout(sotto);
        }
    }

private:
    std::set<QWidget*> visti_;
};

bool visibileAttivo(const QWidget* w, const QWidget* root)
{
    // Asks about visibility relative to the window, so it also works before the window is on
    // screen. A field on a tab page that is not in front counts as hidden.
    return w->isVisibleTo(root->window()) && w->isEnabled();
}

bool testoOElenco(const QWidget* w)
{
    // Each editable kind answers at once, so a read-only field is refused here and does not reach
    // the last line, where combos and item views pass without such a test.
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return !s->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

bool radioScelto(const QWidget* w)
{
    auto* r = qobject_cast<const QRadioButton*>(w);
    return r && r->isChecked();
}

// Combos size themselves by their widest entry: capped, they stay a line of text wide.
void limitaCombo(QComboBox* combo)
{
    const QComboBox::SizeAdjustPolicy p = combo->sizeAdjustPolicy();
    // A combo whose view chose another size policy keeps it.
    if (p != QComboBox::AdjustToContentsOnFirstShow && p != QComboBox::AdjustToContents) return;
    const QFontMetrics fm = combo->fontMetrics();
    int larghezza = 0;
    for (int i = 0; i < combo->count(); ++i)
        larghezza = std::max(larghezza, fm.horizontalAdvance(combo->itemText(i)));
    // At least 1, because it is the divisor of the next step.
    const int x = std::max(1, fm.horizontalAdvance(QLatin1Char('X')));
    // Rounded up to whole characters: a widest entry of 205 pixels with an X of 9 gives (205 + 8)
    // / 9 = 23. The result is kept between 6 and kCaratteriCombo.
    combo->setMinimumContentsLength(std::clamp((larghezza + x - 1) / x, 6, kCaratteriCombo));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo keeps the minimum it reckoned for its entries; the layouts are given the capped one.
    if (combo->minimumSizeHint().width() > combo->sizeHint().width())
        combo->setMinimumWidth(combo->sizeHint().width());
}

// A field entered by Tab selects all its text and shows its end; it keeps the selection, to be typed
// over, and shows its start again.
class InizioVisibile final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Every path answers false, so the field still handles the event itself.
        if (e->type() != QEvent::FocusIn) return false;
        auto* campo = qobject_cast<QLineEdit*>(o);
        if (!campo) return false;
        // After the field has taken the focus its own way.
        QMetaObject::invokeMethod(
            campo,
            [campo] {
                const auto n = campo->text().size();
                // Acts only on the state Tab leaves: everything selected, cursor at the end. A
                // selection from the end backwards keeps all the text selected but puts the cursor
                // at 0: for five characters, start 5 and length -5.
                if (n > 0 && campo->selectedText().size() == n && campo->cursorPosition() == n)
                    campo->setSelection(static_cast<int>(n), static_cast<int>(-n));
            },
            Qt::QueuedConnection);
        return false;
    }
};

// Does the first show's work once, then goes.
class PrimaApertura final : public QObject
{
public:
    // The window is the parent, so this object goes with it even if the window is never shown.
    explicit PrimaApertura(QWidget* finestra) : QObject(finestra) { finestra->installEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || o != parent()) return false;
        auto* finestra = static_cast<QWidget*>(o);
        // Later shows of the same window must not move it or change its focus again.
        finestra->removeEventFilter(this);
        // A dialog opens centred on its owner, unless its view placed it; then it is kept on the screen.
        const QWidget* owner = finestra->parentWidget() ? finestra->parentWidget()->window() : nullptr;
        if (owner && owner->isVisible() && !finestra->testAttribute(Qt::WA_Moved)) {
            QRect r = finestra->frameGeometry();
            r.moveCenter(owner->frameGeometry().center());
            finestra->move(r.topLeft());
        }
        // Comes after the centring, which can push the window past the edge when its owner sits
        // near one.
        fitToScreen(finestra);
        // Done at the show rather than in settleForm, so that widgets added in between are in the
        // chain too.
        applyReadingOrder(finestra);
        auto* inizio = new InizioVisibile(finestra);
        for (QLineEdit* campo : finestra->findChildren<QLineEdit*>()) {
            campo->setCursorPosition(0);
            campo->installEventFilter(inizio);
        }
        // A focus set by the view is respected if it is on a visible, enabled input; focus on a
        // button, say, moves to what firstInput finds.
        const QWidget* scelto = finestra->focusWidget();
        if (!scelto || !visibileAttivo(scelto, finestra) || !isInput(scelto))
            if (QWidget* primo = firstInput(finestra)) primo->setFocus(Qt::OtherFocusReason);
        // Deferred because this object is still running its own event filter.
        deleteLater();
        return false;
    }
};

// Marks a combo that elides in the middle.
constexpr const char* kTaglio = "clinoraTaglioAlCentro";

// Paints a combo's current text cut in the middle, as QComboBox paints it otherwise.
class TaglioCombo final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* combo = qobject_cast<QComboBox*>(o);
        // An editable combo shows its text in a line edit of its own, which this painting would
        // not cut.
        if (!combo || e->type() != QEvent::Paint || combo->isEditable()) return false;
        QStylePainter painter(combo);
        painter.setPen(combo->palette().color(QPalette::Text));
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = combo->hasFrame();
        opt.subControls = QStyle::SC_All;
        if (combo->hasFocus()) opt.state |= QStyle::State_Selected;
        if (combo->view() && combo->view()->isVisible()) opt.state |= QStyle::State_On;
        opt.iconSize = combo->iconSize();
        opt.currentIcon = combo->itemIcon(combo->currentIndex());
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect campo =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        int spazio = campo.width() - 4;
        // The icon and a gap share the field with the text: a field 200 wide with an icon of 16
        // leaves 196 - 20 = 176 for the text.
        if (!opt.currentIcon.isNull()) spazio -= opt.iconSize.width() + 4;
        opt.currentText =
            combo->fontMetrics().elidedText(combo->currentText(), Qt::ElideMiddle, std::max(0, spazio));
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
        // Stops the combo's own painting, which would otherwise draw the uncut text over this one.
        return true;
    }
};

// A list lays its lines out as wide as their text and scrolls sideways, so nothing would ever be cut:
// lines that ask for no width are laid out as wide as the list, and cut there.
class RigheStrette final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {1, QStyledItemDelegate::sizeHint(option, index).height()};
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // The whole line as its tip, when it has none of its own.
        if (event && view && event->type() == QEvent::ToolTip && !index.data(Qt::ToolTipRole).isValid()) {
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};

} // namespace

std::vector<QWidget*> readingOrder(QWidget* root)
{
    Lettura l;
    // Starts with the contents of the root, not the root itself: it is usually a window, and
    // widget() turns windows away.
    if (root) l.contenuto(root);
    // A member is not moved by a plain return, so the move is explicit; the walker is finished
    // with it.
    return std::move(l.ordine);
}

bool isInput(const QWidget* w)
{
    return w && (testoOElenco(w) || radioScelto(w));
}

QWidget* firstInput(QWidget* root)
{
    if (!root) return nullptr;
    std::vector<QWidget*> candidati;
    for (QWidget* w : readingOrder(root))
        if (visibileAttivo(w, root)) candidati.push_back(w);
    // The candidates are in reading order, so each call gives the first match on the form. The
    // calls below go from the best kind of control to the weakest, and a later kind is tried only
    // when the earlier ones have no match.
    const auto primo = [&](auto&& condizione) -> QWidget* {
        const auto it = std::find_if(candidati.begin(), candidati.end(), condizione);
        return it == candidati.end() ? nullptr : *it;
    };
    if (QWidget* w = primo(testoOElenco)) return w;
    if (QWidget* w = primo(radioScelto)) return w;
    if (QWidget* w = primo([](const QWidget* c) {
            auto* b = qobject_cast<const QPushButton*>(c);
            return b && b->isDefault();
        }))
        return w;
    // The last resort takes whatever else can have the focus, such as a read-only field or an
    // ordinary button. The result is null when only check boxes, radio buttons and tab bars
    // remain.
    return primo([](const QWidget* c) {
        return !qobject_cast<const QCheckBox*>(c) && !qobject_cast<const QRadioButton*>(c) &&
               !qobject_cast<const QTabBar*>(c);
    });
}

void applyReadingOrder(QWidget* root)
{
    const std::vector<QWidget*> ordine = readingOrder(root);
    // Links neighbours pair by pair: a, b, c become a-b and b-c, in that order, since each call
    // places the second widget right after the first. Lists of one or none need no link.
    for (std::size_t i = 1; i < ordine.size(); ++i)
        QWidget::setTabOrder(ordine[i - 1], ordine[i]);
}

void fitToScreen(QWidget* window)
{
    // Positions of a child widget are relative to its parent, so the screen arithmetic below holds
    // for windows only.
    if (!window || !window->isWindow()) return;
    const QScreen* schermo = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!schermo) return;
    const QRect area = schermo->availableGeometry();
    // resize() sets the size without the frame while the screen area must hold both: 1040 pixels
    // of height with 30 of frame leave 1010 for the window.
    const QSize cornice = window->frameGeometry().size() - window->size();
    const QSize massimo(area.width() - cornice.width(), area.height() - cornice.height());
    if (window->width() > massimo.width() || window->height() > massimo.height())
        window->resize(window->size().boundedTo(massimo));
    // Read again, because the resize may have changed it, and a minimum size can keep the window
    // larger than asked.
    const QRect fuori = window->frameGeometry();
    // QRect::right() is the last pixel inside, hence the + 1: an area of 1920 from 0 and a window
    // of 800 allow a left edge from 0 to 1120. The max keeps the upper bound from falling below
    // the lower one, which std::clamp does not allow; a window that is too wide sits at the left
    // edge.
    const int x =
        std::clamp(fuori.left(), area.left(), std::max(area.left(), area.right() + 1 - fuori.width()));
    const int y =
        std::clamp(fuori.top(), area.top(), std::max(area.top(), area.bottom() + 1 - fuori.height()));
    if (x != fuori.left() || y != fuori.top()) window->move(x, y);
}

void settleForm(QWidget* window)
{
    // Call it once the combos have their entries: they are measured here and now, while focus, tab
    // order and position wait for the first show.
    if (!window) return;
    for (QComboBox* combo : window->findChildren<QComboBox*>())
        limitaCombo(combo);
    new PrimaApertura(window);
}

void elideMiddle(QComboBox* combo)
{
    // The property makes a second call harmless: without it the combo would get another filter and
    // another connection.
    if (!combo || combo->property(kTaglio).toBool()) return;
    combo->setProperty(kTaglio, true);
    combo->installEventFilter(new TaglioCombo(combo));
    if (combo->view()) combo->view()->setTextElideMode(Qt::ElideMiddle);
    // The whole path stays at hand.
    QObject::connect(combo, &QComboBox::currentTextChanged, combo,
                     [combo](const QString& t) { combo->setToolTip(t); });
    // The signal comes only with a change, so the present text needs its tip set by hand.
    combo->setToolTip(combo->currentText());
}

void elideMiddle(QAbstractItemView* view)
{
    if (!view) return;
    view->setTextElideMode(Qt::ElideMiddle);
    if (auto* elenco = qobject_cast<QListView*>(view); elenco && elenco->viewMode() == QListView::ListMode) {
        // The view does not take ownership of a delegate, so the list is made its parent.
        elenco->setItemDelegate(new RigheStrette(elenco));
        elenco->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void setFieldText(QLineEdit* field, const QString& text)
{
    // Setting the same text again would lose the user's cursor position and selection.
    if (!field || field->text() == text) return;
    field->setText(text);
    // setText leaves the cursor at the end, and a long text would show its tail.
    field->setCursorPosition(0);
}

int charactersWidth(const QWidget* w, int characters)
{
    if (!w) return 0;
    // Names and codes are kept in capitals: reckoned in capitals, a column holds them.
    static const QString kMaiuscole = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int alfabeto = w->fontMetrics().horizontalAdvance(kMaiuscole);
    // Average width of a capital times the count, rounded up: an alphabet of 230 pixels and 10
    // characters give (2300 + 25) / 26 = 89. A negative count is taken as zero.
    return (alfabeto * std::max(0, characters) + 25) / 26;
}

void setColumnWidths(QTreeView* view, const std::vector<int>& characters, int stretch)
{
    if (!view) return;
    QHeaderView* testata = view->header();
    // Otherwise the last column would take the spare width as well as the one chosen by `stretch`.
    testata->setStretchLastSection(false);
    const int margine = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
    int totale = 0;
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
        const int larghezza = charactersWidth(view, characters[static_cast<std::size_t>(i)]) + margine;
        // An index outside the list, such as -1, stretches no column. The sections must exist
        // already, so the view needs its model before this call.
        testata->setSectionResizeMode(i, i == stretch ? QHeaderView::Stretch : QHeaderView::Interactive);
        testata->resizeSection(i, larghezza);
        totale += larghezza;
    }
    const int barra = view->verticalScrollBar() ? view->verticalScrollBar()->sizeHint().width() : 0;
    // Wide enough for all the listed columns, the frame on both sides and the vertical scroll bar,
    // so that its appearance does not cover the last column.
    view->setMinimumWidth(totale + 2 * view->frameWidth() + barra);
}

} // namespace clinora::ui
