// TQRDBImageEx: the printable picture of a report band. It prints the picture of a BLOB field of the
// data set's current row (a bitmap in the graphic form or a JPEG, see StoredPicture.h) onto a canvas of
// the report printer, in the modes of the screen control:
//   resize  - the fit rule (Fit.h) over the element's box, at its top-left or centred, the box filled;
//   stretch - the picture over the whole box, the box filled;
//   natural - the picture at its printed size, clipped to the box, at its top-left or centred.
// The printed size keeps the picture's size on the screen: its pixels over the screen's pixels per inch,
// in inches on the printer. The band report engine of the summaries places and prints it.
#pragma once

#include "imaging/components/FieldLink.h"
#include "imaging/components/StoredPicture.h"
#include "platform/gdi/Canvas.h"

#include <string>

namespace clinora::imaging {

// The report printer's conversions. Report units are tenths of a millimetre; positions and sizes become
// printer pixels through the printer's resolution.
struct QRPrinterUnits
{
    int dpiX = 300; // printer pixels per inch
    int dpiY = 300;
    int screenPpiX = 96; // the screen a picture's pixels are measured on
    int screenPpiY = 96;

    double XFactor() const { return dpiX / 254.0; }
    double YFactor() const { return dpiY / 254.0; }
    // Report units to printer pixels, rounded.
    int XPos(double units) const;
    int YPos(double units) const;
    int XSize(double units) const { return XPos(units); }
    int YSize(double units) const { return YPos(units); }
};

class TQRDBImageEx
{
public:
    // The element's place in its band, report units.
    struct Bounds
    {
        double Left = 0;
        double Top = 0;
        double Width = 105;
        double Height = 105;
    };

    engine::Cursor* DataSet = nullptr; // not owned; outlives the report run
    std::string DataField;
    bool Center = false;
    bool Resize = true;
    bool Stretch = false;
    bool Frame = true; // a one-pixel black frame around the box
    gdi::Colour Color = gdi::colours::White;
    Bounds Size;
    std::string Caption; // shown while designing; cleared when the field is a picture field

    // Before the report runs: finds DataField in DataSet (no field without a data set or such a field).
    void Prepare();
    // After the report: the field is forgotten.
    void Unprepare();
    const engine::FieldDesc* Field() const { return link_.field(); }

    // Prints the element of the band instance at (ofsX, ofsY) report units onto `canvas` (printer
    // pixels). A field whose bytes are no picture prints as an empty one.
    void Print(gdi::Canvas& canvas, double ofsX, double ofsY, const QRPrinterUnits& units) const;

    // The element's own picture: the current row's, loaded on the first request while the field is a
    // picture field.
    const HeldPicture& Picture();
    // The field was removed with its data set: the element is unbound.
    void DataSetRemoved();

private:
    HeldPicture readField() const;

    FieldLink link_;
    HeldPicture picture_;
    bool loaded_ = false;
};

} // namespace clinora::imaging
