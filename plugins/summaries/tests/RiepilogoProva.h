// A summary for the tests: one table of names and amounts in one grid, a report of its own type and a
// report combo. Avvia counts its runs, puts `righe` rows in the table and, when told, fails after the
// first row.
#pragma once

#include "plugins/summaries/views/RiepForm.h"

#include "platform/report/views/SummaryGrid.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <stdexcept>

namespace clinora::summaries::prova {

class RiepilogoProva : public TRiepForm
{
public:
    explicit RiepilogoProva(const TAmbienteRiepilogo& ambiente, std::string tipo = "Fatture",
                            bool conConvertitore = true)
        : TRiepForm(ambiente), report(std::move(tipo))
    {
        auto* layout = new QVBoxLayout(this);
        combo = new QComboBox;
        griglia = new report::SummaryGrid;
        layout->addWidget(combo);
        layout->addWidget(griglia);
        griglia->setTable(&tabella, {{"Nome"}, {"Importo"}});
        AssociaConvertitore(conConvertitore ? &convertitore : nullptr);
        Report = &this->report;
        DatiReport1 = &tabella;
        Griglia1 = griglia;
        TitoloGriglia1 = "Movimenti";
        ElencaReport(this->report.Tipo, combo);
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this](int i) { CaricaReport(i); });
    }

    void Avvia() override
    {
        ++avvii;
        abilitataDurante = griglia->isEnabled();
        tabella.emptyTable();
        for (int i = 0; i < righe; ++i) {
            tabella.append();
            tabella.set("Nome", "Riga " + std::to_string(i + 1));
            tabella.set("Importo", report::Money::fromUnits((i + 1) * 10000));
            tabella.post();
            if (fallisci) throw std::runtime_error("Tabella danneggiata");
        }
    }

    report::MemTable tabella{{{"Nome"}, {"Importo", report::FieldType::Money}}};
    report::TEuroFieldCvt convertitore;
    TRiepReport report;
    QComboBox* combo;
    report::SummaryGrid* griglia;
    int avvii = 0;
    int righe = 2;
    bool fallisci = false;
    bool abilitataDurante = true;
};

} // namespace clinora::summaries::prova
