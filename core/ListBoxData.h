// The contents of list boxes and drop-down lists as the dialogs' logic exchanges them with their
// controls: a list-box transfer record (strings, item data, selections), a combo-box transfer record
// (strings, item data, the selection and its text) and the live list control as an interface that the
// views implement over their widgets. No widget header is needed to fill or read a list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

// Item data are 64-bit so that a till number, a folder number, a colour or an account's budget all fit.
using ItemData = std::int64_t;

struct TListBoxData
{
    std::vector<std::string> Strings;
    std::vector<ItemData> ItemDatas; // one per string, in list order
    std::vector<int> SelIndices;     // indexes of the selected strings, in the order they were selected

    // Appends a string with its item data; selected when `selezionato`. Returns its index.
    int AddString(std::string_view testo, ItemData dato = 0, bool selezionato = false)
    {
        Strings.emplace_back(testo);
        ItemDatas.push_back(dato);
        const int indice = static_cast<int>(Strings.size()) - 1;
        if (selezionato) SelIndices.push_back(indice);
        return indice;
    }
    void Clear()
    {
        Strings.clear();
        ItemDatas.clear();
        SelIndices.clear();
    }
    int GetCount() const { return static_cast<int>(Strings.size()); }
    // The first selection, -1 with none.
    int GetSelIndex() const { return SelIndices.empty() ? -1 : SelIndices.front(); }
    // Makes `indice` the only selection; -1 (or an index out of range) selects nothing.
    void Select(int indice)
    {
        SelIndices.clear();
        if (indice >= 0 && indice < GetCount()) SelIndices.push_back(indice);
    }
    bool IsSelected(int indice) const
    {
        for (int i : SelIndices)
            if (i == indice) return true;
        return false;
    }
    // The item data of a string; 0 for an index out of range.
    ItemData GetItemData(int indice) const
    {
        return indice >= 0 && static_cast<std::size_t>(indice) < ItemDatas.size()
                   ? ItemDatas[static_cast<std::size_t>(indice)]
                   : 0;
    }
    friend bool operator==(const TListBoxData&, const TListBoxData&) = default;
};

struct TComboBoxData
{
    std::vector<std::string> Strings;
    std::vector<ItemData> ItemDatas;
    int Selection = -1;        // index of the chosen string, -1 for none
    std::string SelectionText; // the chosen string's text (empty with none)

    int AddString(std::string_view testo, ItemData dato = 0)
    {
        Strings.emplace_back(testo);
        ItemDatas.push_back(dato);
        return static_cast<int>(Strings.size()) - 1;
    }
    void Clear()
    {
        Strings.clear();
        ItemDatas.clear();
        Selection = -1;
        SelectionText.clear();
    }
    int GetCount() const { return static_cast<int>(Strings.size()); }
    // Chooses `indice` and takes its text; an index out of range chooses nothing.
    void Select(int indice)
    {
        if (indice >= 0 && indice < GetCount()) {
            Selection = indice;
            SelectionText = Strings[static_cast<std::size_t>(indice)];
        } else {
            Selection = -1;
            SelectionText.clear();
        }
    }
    friend bool operator==(const TComboBoxData&, const TComboBoxData&) = default;
};

// A live single-selection list (a list box or a drop-down list of a dialog's view). Indexes count from
// 0; -1 is "no selection".
class TListBox
{
public:
    virtual ~TListBox() = default;
    virtual void ClearList() = 0;
    // Appends a line and returns its index.
    virtual int AddString(std::string_view testo) = 0;
    virtual void SetItemData(int indice, ItemData dato) = 0;
    virtual int GetCount() const = 0;
    virtual std::string GetString(int indice) const = 0;
    virtual ItemData GetItemData(int indice) const = 0;
    virtual int GetSelIndex() const = 0;
    // -1 clears the selection.
    virtual void SetSelIndex(int indice) = 0;
};

} // namespace clinora::core
