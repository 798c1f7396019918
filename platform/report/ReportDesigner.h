// The report designer's logic: the band tree (the page, its bands, their elements), the properties of
// what is selected, adding, removing and moving bands and elements, the live page (the report over the
// run's data, or the bands as designed when there is none), "Salva" and "Salva con nome", and the
// question on closing with changes not saved. The window is views/ReportDesignerView; designReport
// runs this logic through the dialog registry.
#pragma once

#include "platform/report/BandReport.h"

#include <optional>
#include <string>
#include <vector>

namespace clinora::report {

class ReportDesigner
{
public:
    explicit ReportDesigner(DesignRequest& request);

    const ReportDefinition& definition() const { return definition_; }
    const std::string& title() const { return title_; }
    ui::Owner owner() const { return owner_; }
    bool modified() const { return modified_; }

    // ---- The band tree ----
    struct Node
    {
        std::string caption;
        int band = -1;    // -1: the page
        int element = -1; // -1: the band itself
    };
    // The page, then each band with its elements under it, in order.
    std::vector<Node> tree() const;
    static std::string bandCaption(const ReportBand& band);
    static std::string elementCaption(const ReportElement& element);

    // The selection: the page (band -1), a band (element -1) or an element. Out of range selects the page.
    void select(int band, int element = -1);
    int selectedBand() const { return band_; }
    int selectedElement() const { return element_; }

    // ---- Properties of the selection ----
    struct Property
    {
        enum class Kind
        {
            Text,
            Number,
            Choice,
            Flag
        };
        std::string key;
        std::string caption; // as the window shows it
        Kind kind = Kind::Text;
        std::vector<std::string> choices; // Choice: the captions, in order
        std::string value;                // Text, Number: the text; Choice: the caption; Flag: "1" or "0"
    };
    std::vector<Property> properties() const;
    // Sets a property of the selection from its text. False, with the reason (Italian) in `error`, for
    // an unknown key or a value it does not take (a number that is not one, a size below 0, a font face
    // too long); nothing changes then.
    bool setProperty(const std::string& key, const std::string& value, std::string* error = nullptr);

    // ---- Editing ----
    static const std::vector<std::pair<BandKind, std::string>>& bandKinds();
    static const std::vector<std::pair<ElementKind, std::string>>& elementKinds();
    // A band after the selected one (at its place among the kinds when nothing is selected) and
    // selected; a Detail takes the first data source of the run.
    void addBand(BandKind kind);
    // An element in the selected band (none selected: nothing), below those there are, and selected.
    bool addElement(ElementKind kind);
    // Removes the selected element or band; false when the page is selected.
    bool removeSelected();
    // Moves the selected band or element one place up (-1) or down (+1); false at the end.
    bool moveSelected(int step);

    // ---- The live page ----
    // The report rendered over the run's data, or, without data, every band once as designed with its
    // texts as written. An error of the report (a source the run does not give) is in liveError() and
    // the bands as designed are shown.
    RenderedReport livePage() const;
    const std::string& liveError() const { return liveError_; }

    // ---- Saving ----
    // "Salva": the caller stores the definition (see DesignRequest::save); a report without a name is
    // saved as "Salva con nome" does. True when it was stored.
    bool save();
    // "Salva con nome".
    bool saveAs();
    // Closing: with changes not saved asks whether to save them; false when the user stays.
    bool canClose();
    // The bytes of the last save, if any.
    const std::optional<Bytes>& saved() const { return saved_; }
    const std::optional<ReportDefinition>& savedDefinition() const { return savedDefinition_; }

private:
    bool store(bool saveAs);
    ReportBand* band();
    ReportElement* element();
    void changed() { modified_ = true; }

    ReportDefinition definition_;
    ReportData* data_;
    std::string title_;
    ui::Owner owner_;
    std::function<bool(ReportDefinition&, bool)> save_;
    int band_ = -1;
    int element_ = -1;
    bool modified_ = false;
    std::optional<Bytes> saved_;
    std::optional<ReportDefinition> savedDefinition_;
    mutable std::string liveError_;
};

} // namespace clinora::report
