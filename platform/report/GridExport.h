// The exports of a summary grid: what the grid shows (its visible columns in their order with their
// captions, its rows as they stand, group rows and footers) written as an Excel workbook (.xlsx), an
// HTML page or an XML file. A file is written under a temporary name beside the target and put in
// place once complete, so a failed export leaves an old file as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace clinora::report {

struct GridSnapshot
{
    struct Row
    {
        enum Kind
        {
            Data,
            Group,
            GroupFooter,
            Preview,
            GrandFooter
        } kind = Data;
        int level = 0;                              // nesting of groups
        std::vector<std::string> cells;             // one per column (a group or preview row: its first)
        std::vector<std::optional<double>> numbers; // the amount behind a cell, where it has one
    };
    std::string title;
    std::vector<std::string> captions;
    std::vector<bool> numeric; // columns of amounts and numbers (right-aligned)
    std::vector<Row> rows;
};

// Each returns false with an Italian message in `error` when the file cannot be written.
bool ExportExcel(const GridSnapshot& grid, const std::filesystem::path& file, std::string* error = nullptr);
bool ExportHtml(const GridSnapshot& grid, const std::filesystem::path& file, std::string* error = nullptr);
bool ExportXml(const GridSnapshot& grid, const std::filesystem::path& file, std::string* error = nullptr);

} // namespace clinora::report
