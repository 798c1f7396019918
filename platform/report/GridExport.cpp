/*
 * Writes a grid snapshot as an Excel workbook, an HTML page or an XML document. The workbook is
 * built by libxlsxwriter in a temporary file and then moved over the target, while the two text
 * formats are composed in a string stream and handed to SaveFile. All three walk the captions and
 * then the rows, and the row kind decides the styling or the row's label. The HTML and XML exports
 * share the escaping and the kind names.
 */
#include "platform/report/GridExport.h"

#include "platform/report/SaveFile.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <system_error>
#include <xlsxwriter.h>

namespace clinora::report {

namespace {

// Works byte by byte on the source text, so the ampersands it inserts are not escaped again.
// Quotes are replaced too because the result also stands inside attribute values, such as the XML
// title.
std::string escapeMarkup(const std::string& t)
{
    std::string out;
    for (const char c : t) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // control characters other than tab and line ends are not allowed in XML
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += ' ';
            else
                out += c;
        }
    }
    return out;
}

// The name serves as the CSS class of an HTML row and as the "tipo" attribute of an XML row. The
// style rules in ExportHtml use the same words, so a change here must be made there too.
const char* kindName(GridSnapshot::Row::Kind kind)
{
    switch (kind) {
    case GridSnapshot::Row::Data:
        return "dati";
    case GridSnapshot::Row::Group:
        return "gruppo";
    case GridSnapshot::Row::GroupFooter:
        return "totale-gruppo";
    case GridSnapshot::Row::Preview:
        return "anteprima";
    case GridSnapshot::Row::GrandFooter:
        return "totale";
    }
    return "dati";
}

// Rows of these kinds carry their text in the first cell alone, and that cell stands for the whole
// row.
bool spansRow(GridSnapshot::Row::Kind kind)
{
    return kind == GridSnapshot::Row::Group || kind == GridSnapshot::Row::Preview;
}

} // namespace

bool ExportExcel(const GridSnapshot& grid, const std::filesystem::path& file, std::string* error)
{
    const auto temp = TemporaryBeside(file);
    lxw_workbook* book = workbook_new(temp.c_str());
    if (!book) {
        if (error) *error = "Impossibile scrivere il file " + file.string();
        return false;
    }
    // a sheet name has at most 31 characters and none of []:*?/\ (cut at a character's boundary)
    std::string sheetName;
    for (const char c : grid.title.empty() ? std::string("Riepilogo") : grid.title)
        sheetName += std::string_view("[]:*?/\\").find(c) == std::string_view::npos ? c : ' ';
    int chars = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The first byte of
    // the 32nd character brings the count to 32, and the name is cut just before it, so no
    // character is split.
    for (std::size_t i = 0; i < sheetName.size(); ++i)
        if ((static_cast<unsigned char>(sheetName[i]) & 0xC0) != 0x80 && ++chars > 31) {
            sheetName.resize(i);
            break;
        }
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.c_str());
    // If the library refuses the name, a null name makes it choose its own default one.
    if (!sheet) sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    lxw_format* boldAmount = workbook_add_format(book);
    format_set_bold(boldAmount);
    format_set_num_format(boldAmount, "#,##0.00");
    lxw_format* italic = workbook_add_format(book);
    format_set_italic(italic);

    lxw_row_t row = 0;
    for (std::size_t c = 0; c < grid.captions.size(); ++c)
        worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), grid.captions[c].c_str(), bold);
    for (const auto& r : grid.rows) {
        ++row;
        const bool strong = r.kind != GridSnapshot::Row::Data && r.kind != GridSnapshot::Row::Preview;
        for (std::size_t c = 0; c < r.cells.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            // The numbers list may be shorter than the cells, so the index is checked before the
            // optional is read. A cell with an amount is written as a number, which keeps it
            // usable in formulas; the others are written as their text.
            const bool number = c < r.numbers.size() && r.numbers[c].has_value();
            if (number)
                worksheet_write_number(sheet, row, col, *r.numbers[c], strong ? boldAmount : amount);
            else if (!r.cells[c].empty())
                worksheet_write_string(sheet, row, col, r.cells[c].c_str(),
                                       r.kind == GridSnapshot::Row::Preview ? italic
                                                                            : (strong ? bold : nullptr));
            if (spansRow(r.kind)) break;
        }
    }
    // Closing is the step that writes the workbook to disk and frees it, so write errors show up
    // here. The partial temporary file is then removed, with an error_code so that a failed
    // removal does not throw.
    if (workbook_close(book) != LXW_NO_ERROR) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        if (error) *error = "Impossibile scrivere il file " + file.string();
        return false;
    }
    return PutInPlace(temp, file, error);
}

bool ExportHtml(const GridSnapshot& grid, const std::filesystem::path& file, std::string* error)
{
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << escapeMarkup(grid.title) << "</title>\n"
        << "<style>table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 6px}"
           ".num{text-align:right}.gruppo{background:#e8eef8;font-weight:bold}"
           ".totale-gruppo,.totale{font-weight:bold}.anteprima{font-style:italic;color:#555}</style>\n"
        << "</head>\n<body>\n<table>\n<thead><tr>";
    for (const auto& c : grid.captions)
        out << "<th>" << escapeMarkup(c) << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    const int columns = static_cast<int>(grid.captions.size());
    for (const auto& r : grid.rows) {
        out << "<tr class=\"" << kindName(r.kind) << "\">";
        if (spansRow(r.kind)) {
            out << "<td colspan=\"" << columns << "\">" << escapeMarkup(r.cells.empty() ? "" : r.cells[0])
                << "</td>";
        } else {
            for (std::size_t c = 0; c < r.cells.size(); ++c) {
                // Alignment follows the column, not the cell: text in a numeric column is
                // right-aligned as well.
                const bool num = c < grid.numeric.size() && grid.numeric[c];
                out << (num ? "<td class=\"num\">" : "<td>") << escapeMarkup(r.cells[c]) << "</td>";
            }
        }
        out << "</tr>\n";
    }
    out << "</tbody>\n</table>\n</body>\n</html>\n";
    return SaveFile(file, out.str(), error);
}

bool ExportXml(const GridSnapshot& grid, const std::filesystem::path& file, std::string* error)
{
    std::ostringstream out;
    // The default of 6 significant digits would write 1234567.89 as 1.23457e+06; with 15 the
    // amount comes out in full.
    out << std::setprecision(15);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<griglia titolo=\"" << escapeMarkup(grid.title)
        << "\">\n";
    out << "  <colonne>\n";
    for (std::size_t c = 0; c < grid.captions.size(); ++c)
        out << "    <colonna numerica=\"" << (c < grid.numeric.size() && grid.numeric[c] ? "si" : "no")
            << "\">" << escapeMarkup(grid.captions[c]) << "</colonna>\n";
    out << "  </colonne>\n  <righe>\n";
    for (const auto& r : grid.rows) {
        out << "    <riga tipo=\"" << kindName(r.kind) << "\" livello=\"" << r.level << "\">";
        for (std::size_t c = 0; c < r.cells.size(); ++c) {
            out << "<cella";
            // The attribute carries the raw amount beside the formatted text of the cell, and is
            // left out where the cell has no amount.
            if (c < r.numbers.size() && r.numbers[c]) out << " valore=\"" << *r.numbers[c] << "\"";
            out << ">" << escapeMarkup(r.cells[c]) << "</cella>";
        }
        out << "</riga>\n";
    }
    out << "  </righe>\n</griglia>\n";
    return SaveFile(file, out.str(), error);
}

} // namespace clinora::report
