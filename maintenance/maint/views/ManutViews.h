// The maintenance library's windows: the work area (a column of command buttons beside the list of
// what the commands did), the restructure dialog 700 and the copy dialog 701. They lay out controls and
// forward to the logic of ManutWnd.h and Dialoghi.h; every control carries its id as object name.
#pragma once

#include "maintenance/maint/Dialoghi.h"
#include "maintenance/maint/ManutWnd.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace clinora::manut {

class ManutWndView : public QWidget
{
public:
    explicit ManutWndView(TManutWnd& logica, QWidget* parent = nullptr);
    QListWidget* elenco() const { return elenco_; }
    void mostra();

private:
    TManutWnd& logica_;
    QListWidget* elenco_;
};

class FileRiparaView : public QDialog
{
public:
    explicit FileRiparaView(TFileRiparaDial& logica, QWidget* parent = nullptr);
    static bool esegui(TFileRiparaDial& logica);
    QListWidget* stato() const { return stato_; }
    QListWidget* file() const { return file_; }

private:
    void mostra();
    TFileRiparaDial& logica_;
    QLabel* cartella_;
    QListWidget* file_;
    QCheckBox* tutti_;
    QListWidget* stato_;
};

class CopiaFileView : public QDialog
{
public:
    explicit CopiaFileView(TCopiaFileDial& logica, QWidget* parent = nullptr);
    static bool esegui(TCopiaFileDial& logica);
    void accept() override;

private:
    void mostra();
    TCopiaFileDial& logica_;
    QLabel* origine_;
    QLabel* destinazione_;
    QListWidget* file_;
    QListWidget* cartelle_;
    QLineEdit* nome_;
};

} // namespace clinora::manut
