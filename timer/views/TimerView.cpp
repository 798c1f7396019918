// The timer window.
#include "timer/views/TimerView.h"

#include "platform/registry/Registry.h"
#include "timer/views/TimerControls.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFont>
#include <QLineEdit>
#include <QMenu>

namespace clinora::timer {

TimerView::TimerView(const TimerClock& clock, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), logic_(clock)
{
    setWindowTitle("Timer");
    setFixedSize(163, 66);

    display_ = new DxfTimerWidget(logic_.dxfTimer, this);
    display_->setGeometry(1, 1, 161, 41);
    display_->OnClick = [this] { logic_.DisplayClick(); };

    const char* captions[] = {"Start", "Stop", "Reset"};
    const std::function<void()> clicks[] = {
        [this] { logic_.StartClick(); },
        [this] { logic_.StopClick(); },
        [this] {
            // The field is created further down, so the lambda reads `minuti_` at click time. Its
            // text goes into `Edit1` before the reset, which works from that value.
            logic_.Edit1 = minuti_->text().toStdString();
            logic_.ResetClick();
        },
    };
    // The three buttons are 40 wide and start at x = 1, 41 and 81; the minutes field takes over at
    // 121 and ends at 162, inside the fixed width of 163.
    for (int i = 0; i < 3; ++i) {
        auto& b = buttons_[static_cast<std::size_t>(i)];
        b = std::make_unique<TdxfColorButton>(&buttonParent_);
        b->Caption = {captions[i]};
        b->Font.height = -13;
        b->Font.weight = 700;
        b->Font.faceName = "Arial"; // drawn in its metric twin where there is no Arial (gdi/FontTable.h)
        b->SetSize(40, 25);
        b->OnClick = clicks[i];
        auto* w = new DxfColorButtonWidget(*b, this);
        w->setGeometry(1 + 40 * i, 41, 40, 25);
        w->setObjectName(captions[i]);
        pulsanti_[static_cast<std::size_t>(i)] = w;
    }

    minuti_ = new QLineEdit(this);
    minuti_->setObjectName("Edit1");
    minuti_->setToolTip("Minuti");
    QFont f = minuti_->font();
    f.setBold(true);
    f.setPixelSize(13);
    minuti_->setFont(f);
    minuti_->setGeometry(121, 41, 41, 25);
    // `textEdited` reports the user's typing and not `setText`, so filling the field from `Edit1`
    // does not come back here.
    QObject::connect(minuti_, &QLineEdit::textEdited, this,
                     [this](const QString& text) { logic_.Edit1 = text.toStdString(); });

    // The settings have to be read first: the field's text, the position and the form style below
    // are taken from what they leave in `logic_`.
    logic_.FormCreate(registry::Registry(registry::Hive::CurrentUser));
    minuti_->setText(QString::fromStdString(logic_.Edit1));
    if (logic_.Left && logic_.Top) move(*logic_.Left, *logic_.Top);
    logic_.OnFormStyle = [this] { applyFormStyle(); };
    applyFormStyle();
}

TimerView::~TimerView()
{
    // The hook captures this window, so it is dropped before the controls start to go.
    logic_.OnFormStyle = nullptr;
    // The controls show models of this window, which go before QWidget deletes its children.
    delete display_;
    for (DxfColorButtonWidget* w : pulsanti_)
        delete w;
}

void TimerView::SetTime(int minutes, bool start)
{
    logic_.SetTime(minutes, start);
    minuti_->setText(QString::fromStdString(logic_.Edit1));
}

void TimerView::Impostazioni()
{
    logic_.Impostazioni();
}

void TimerView::applyFormStyle()
{
    const bool onTop = logic_.FormStyle == kStileInPrimoPiano;
    // Without a change there is nothing to set, and the window is spared being hidden and shown
    // again.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) show(); // changing the flags hides the window
}

void TimerView::closeEvent(QCloseEvent* event)
{
    // The position goes into the logic before `FormClose` gets the hive. `x()` and `y()` include
    // the frame, as `move` in the constructor expects.
    logic_.Top = y();
    logic_.Left = x();
    registry::Registry hive(registry::Hive::CurrentUser);
    logic_.FormClose(hive);
    event->accept();
    // The callback comes last, so no member is used here once the owner has been told.
    if (OnClosed) OnClosed();
}

void TimerView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction("Impostazioni", this, [this] { Impostazioni(); });
    menu.exec(event->globalPos());
}

} // namespace clinora::timer
