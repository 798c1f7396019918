// Field helpers over engine records (see CampiDB.h).
#include "dbkit/CampiDB.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "dbkit/Money.h"
#include "platform/engine/Blob.h"

#include <cmath>
#include <limits>
#include <memory>

namespace clinora::dbkit {

using engine::Result;
namespace rc = engine::rc;

// Reads and writes single record fields, turning engine failures and blanks into plain defaults.
// The engine calls answer non-zero on failure, so each reader tests that result together with the
// blank flag. Number readers then give 0, while the date helpers answer false and leave the target
// alone. Only SaveBlob reports its failures, through ChkRslt.
double GetFloatField(const engine::Record& rec, int campo, std::string_view valuta)
{
    double v = 0;
    bool blank = true;
    if (rec.getDouble(campo, &v, &blank) || blank || !std::isfinite(v)) return 0;
    return isEuro(valuta) ? RoundTo(v) : RoundToWhole(v);
}

std::string GetFloatFieldText(const engine::Record& rec, int campo, std::string_view valuta)
{
    double v = 0;
    bool blank = true;
    if (rec.getDouble(campo, &v, &blank) || blank || !std::isfinite(v)) return isEuro(valuta) ? "0,00" : "0";
    return ltoaE(v, valuta);
}

Result PutFloatField(engine::Record& rec, int campo, std::string_view testo)
{
    return rec.putDouble(campo, atolE(testo));
}

std::int32_t GetInt32Field(const engine::Record& rec, int campo)
{
    std::int32_t v = 0;
    bool blank = true;
    if (rec.getInt(campo, &v, &blank) || blank) return 0;
    return v;
}

std::uint32_t GetAutoIncField(const engine::Record& rec, int campo)
{
    std::int64_t v = 0;
    bool blank = true;
    // A negative number would wrap when made unsigned, -1 becoming 4294967295, so it reads as 0.
    if (rec.getInt64(campo, &v, &blank) || blank || v < 0) return 0;
    return static_cast<std::uint32_t>(v);
}

std::int16_t GetShortField(const engine::Record& rec, int campo)
{
    const std::int32_t v = GetInt32Field(rec, campo);
    // A value outside the 16-bit range reads as 0 instead of wrapping: 40000 would otherwise come
    // out as -25536.
    return v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max()
               ? std::int16_t{0}
               : static_cast<std::int16_t>(v);
}

std::string GetTextField(const engine::Record& rec, int campo)
{
    std::string s;
    if (rec.getString(campo, &s)) s.clear();
    return s;
}

bool GetDateField(const engine::Record& rec, int campo, std::string& testo)
{
    std::int32_t giorno = 0;
    bool blank = true;
    if (rec.getDate(campo, &giorno, &blank) || blank) return false;
    std::string t;
    if (FormatDate(giorno, t)) return false;
    // The text is built in t first, so a failed conversion leaves the caller's testo untouched.
    testo = t;
    return true;
}

bool PutDateField(engine::Record& rec, int campo, std::string_view testo)
{
    EngineDate giorno = 0;
    // Both tests come before putDate, so a text that makes no date never reaches the record.
    if (testo.empty() || FormatPutDate(giorno, testo)) return false;
    return rec.putDate(campo, giorno) == rc::Ok;
}

Result SaveBlob(std::string_view testo, int campo, engine::Cursor& cursore)
{
    std::unique_ptr<engine::Blob> blob;
    Result r = cursore.openBlob(campo, engine::BlobMode::ReadWrite, &blob);
    if (r) return ChkRslt(r, "PutBlob");
    // Emptied first, so a shorter text leaves no tail of the old one: "abc" over "abcdef" must not
    // end as "abcdef". An empty text stops here.
    r = blob->resize(0);
    if (!r && !testo.empty()) r = blob->write(0, testo);
    ChkRslt(r, "PutBlob");
    // The blob and the lock are released after a failed write too, and r still carries the result
    // of the resize or write.
    blob->free();
    (void)cursore.releaseLock(); // the row's lock when one was held (NotLocked otherwise)
    return r;
}

double GetMoneyField(const engine::Record& rec, int campo)
{
    double v = 0;
    bool blank = true;
    if (rec.getDouble(campo, &v, &blank) || blank || !std::isfinite(v)) return 0;
    // Rounding comes before the cut: 99.999 becomes 100.00 and gives 100, where cutting alone
    // would give 99. 12.75 gives 12.
    return std::trunc(RoundTo(v));
}

} // namespace clinora::dbkit
