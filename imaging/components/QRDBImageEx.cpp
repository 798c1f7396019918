// The printable picture: the field's picture placed in the element's box in printer pixels.
#include "imaging/components/QRDBImageEx.h"

#include "imaging/components/Fit.h"
#include "platform/gdi/Picture.h"
#include "platform/ui/Ui.h"

#include <cmath>

namespace clinora::imaging {

int QRPrinterUnits::XPos(double units) const
{
    return static_cast<int>(std::lround(units * XFactor()));
}

int QRPrinterUnits::YPos(double units) const
{
    return static_cast<int>(std::lround(units * YFactor()));
}

namespace {

// `pixels` at `ppi` in pixels at `dpi`, rounded half away from zero; exact, so that a half pixel never
// falls the other way by a rounding error (pixels / ppi * 254 * dpi / 254).
int printedSize(int pixels, int ppi, int dpi)
{
    if (ppi <= 0) return 0;
    const long long n = 2LL * pixels * dpi;
    return static_cast<int>((n + ppi) / (2LL * ppi));
}

} // namespace

void TQRDBImageEx::Prepare()
{
    link_ = DataSet ? FieldLink(DataSet, DataField) : FieldLink();
    if (link_.isBlobField()) Caption.clear();
}

void TQRDBImageEx::Unprepare()
{
    link_ = FieldLink();
    picture_ = {};
    loaded_ = false;
}

void TQRDBImageEx::DataSetRemoved()
{
    DataSet = nullptr;
    Unprepare();
}

HeldPicture TQRDBImageEx::readField() const
{
    std::string bytes;
    if (link_.readStored(&bytes)) return {}; // no row to read: nothing to print
    const ui::WaitCursor wait;               // a large JPEG takes a while to decode
    return readStoredPicture(bytes);
}

const HeldPicture& TQRDBImageEx::Picture()
{
    if (!loaded_ && link_.isBlobField()) {
        picture_ = readField();
        loaded_ = true;
    }
    return picture_;
}

void TQRDBImageEx::Print(gdi::Canvas& canvas, double ofsX, double ofsY, const QRPrinterUnits& units) const
{
    const gdi::Rect box{units.XPos(ofsX + Size.Left), units.YPos(ofsY + Size.Top),
                        units.XPos(ofsX + Size.Left + Size.Width), units.YPos(ofsY + Size.Top + Size.Height)};
    if (link_.isBlobField()) {
        const HeldPicture held = readField();
        const gdi::Picture picture(held.empty() ? QImage() : held.image);
        // The size the picture has on the screen, on the printer.
        const int pw = picture.isNull() ? 0 : printedSize(picture.width(), units.screenPpiX, units.dpiX);
        const int ph = picture.isNull() ? 0 : printedSize(picture.height(), units.screenPpiY, units.dpiY);
        const gdi::Brush fill = gdi::solidBrush(Color);
        if (Resize) {
            canvas.fillRect(box, fill);
            if (!picture.isNull()) {
                const FitSize fit = fitPicture(pw, ph, box.width(), box.height());
                gdi::Rect r{box.left, box.top, box.left + fit.width, box.top + fit.height};
                if (Center) {
                    const int dx = (box.width() - fit.width) / 2;
                    const int dy = (box.height() - fit.height) / 2;
                    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
                }
                canvas.drawPicture(r, picture);
            }
        } else if (Stretch) {
            canvas.fillRect(box, fill);
            if (!picture.isNull()) canvas.drawPicture(box, picture);
        } else if (!picture.isNull()) {
            const int saved = canvas.save();
            canvas.intersectClipRect(box);
            gdi::Rect r{box.left, box.top, box.left + pw, box.top + ph};
            if (Center) {
                const int dx = (units.XSize(Size.Width) - pw) / 2;
                const int dy = (units.YSize(Size.Height) - ph) / 2;
                r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
            }
            canvas.drawPicture(r, picture);
            (void)canvas.restore(saved); // the state saved just above is there
        }
    }
    if (Frame) canvas.frameRect(box, gdi::solidBrush(gdi::colours::Black));
}

} // namespace clinora::imaging
