// The summaries' dates (year, month, day) as the Qt date pickers hold them, and back.
#pragma once

#include "platform/report/MemTable.h"

#include <QDate>

namespace clinora::report {

inline QDate toQDate(Date d)
{
    return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                 static_cast<int>(static_cast<unsigned>(d.day())));
}

inline Date fromQDate(const QDate& d)
{
    return Date{std::chrono::year(d.year()), std::chrono::month(static_cast<unsigned>(d.month())),
                std::chrono::day(static_cast<unsigned>(d.day()))};
}

} // namespace clinora::report
