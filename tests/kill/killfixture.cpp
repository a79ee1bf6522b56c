// Writes a filled application that validates without errors, with the
// program's own questionnaire and writer, into a program folder:
//
//   zovan_killfixture PROGRAM_FOLDER NAME COMPANY [ROWS]
//
// Every mandatory field gets a value, every mandatory question its first
// answer, the foreseen cost and the capital table are filled, and the
// company name is COMPANY (the harness looks for it in plain files). A note
// goes into the companion folder, so that moves and copies of that folder
// can be checked (the next save of the questionnaire clears it as a stray). Prints the rows of a validation that still fails.
//
// With ROWS, the capital table gets that many rows (a large application,
// for the saves and copies of thousands of rows); such an application is
// written even when its shares do not validate.

#include "../FakePrompter.h"
#include "UAlmacenSolicitudes.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UFErrores.h"
#include "UListados.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

class TPrincipalFixture : public IPrincipalSolicitud {
public:
    TFErrores* lista = nullptr;
    bool EsIdiomaCatalan() const override { return true; }
    void HabilitarEditar(bool) override {}
    bool EstaCierreRechazado() const override { return false; }
    void FijarCierreRechazado(bool) override {}
    TFErrores* ListaErrores() override { return lista; }
    void MostrarListaErrores() override {}
    void OcultarListaErrores() override {}
};

// Windows the questionnaire opens while it is filled (look-ups, help) are
// closed unseen.
class TEjecutorCerrar : public TEjecutorModal {
public:
    int Ejecutar(QDialog& d) override
    {
        std::fprintf(stderr, "finestra %s tancada\n", d.metaObject()->className());
        return QDialog::Rejected;
    }
};

void Rellenar(TFQTRVCoop& f, int filas)
{
    for (QWidget* w : f.findChildren<QWidget*>()) {
        if (!w->property("Obligado").toBool())
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->text().isEmpty())
                FijarTextoControl(e, QStringLiteral("1"));
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            if (m->toPlainText().isEmpty())
                FijarTextoControl(m, QStringLiteral("Text"));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->currentText().isEmpty() && c->count() > 1)
                c->setCurrentIndex(1);
            else if (c->currentText().isEmpty() && c->count() > 0)
                c->setCurrentIndex(0);
        }
    }
    for (TGrupoEx* g : f.findChildren<TGrupoEx*>()) {
        if (!g->Obligado)
            continue;
        const QList<TCheckBoxEx*> miembros = g->Miembros();
        bool alguno = false;
        for (TCheckBoxEx* c : miembros)
            alguno = alguno || (c && c->isChecked());
        // The last answer: for yes/no questions "no", which asks for no
        // further table.
        if (!alguno && !miembros.isEmpty() && miembros.last())
            miembros.last()->setChecked(true);
    }
    // No aid declared: the questions that would ask for the aid tables get
    // their other answer.
    for (const char* nombre : {"sol2", "sol4", "sol4_1"}) {
        auto* si = f.Control<TCheckBoxEx>(QString::fromLatin1(nombre));
        if (!si || !si->isChecked() || !si->Grupo())
            continue;
        for (TCheckBoxEx* otro : si->Grupo()->Miembros())
            if (otro && otro != si) {
                otro->setChecked(true);
                break;
            }
        si->setChecked(false);
    }
    FijarTextoControl(f.Control(QStringLiteral("solinvpre")), QStringLiteral("1.000,00"));
    if (auto* capital = f.Control<TStringAlignGrid>(QStringLiteral("GridCapital"))) {
        capital->setEnabled(true);
        TModeloRejilla& m = capital->Modelo();
        m.SetRowCount(filas + 1);
        for (int r = 1; r <= filas; ++r) {
            const QStringList fila = {QStringLiteral("Soci %1").arg(r), QStringLiteral("10"),
                                      QStringLiteral("1.000,00"), r == 1 ? QStringLiteral("100") : QStringLiteral("0")};
            for (int c = 0; c < fila.size(); ++c)
                m.SetCells(c, r, fila[c]);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "us: zovan_killfixture CARPETA NOM EMPRESA [FILES]\n");
        return 2;
    }
    const int filas = argc == 5 ? std::max(1, std::atoi(argv[4])) : 1;
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    const QString nombre = QString::fromLocal8Bit(argv[2]);
    const QString empresa = QString::fromLocal8Bit(argv[3]);
    TFakePrompter prompter;
    FijarPrompter(&prompter);
    TPrincipalFixture principal;
    principal.lista = new TFErrores;
    FijarPrincipalSolicitud(&principal);
    TEjecutorCerrar ejecutor;
    FijarEjecutorModal(&ejecutor);
    FijarCarpetaPrograma(carpeta);
    try {
        CargarListados();
        TAlmacenSolicitudes::Crear(nombre);
        // Filled, saved, and opened again as the program will see it, until
        // what is read back validates (a rule run on opening may clear a
        // field that depends on another).
        QStringList errores;
        for (int intento = 0; intento < 4; ++intento) {
            TFQTRVCoop* f = CrearFormularioSolicitud();
            if (!f->AbrirSolicitud(nombre))
                throw std::runtime_error("no s'ha pogut obrir");
            for (int pasada = 0; pasada < 4; ++pasada)
                Rellenar(*f, filas);
            FijarTextoControl(f->Control(QStringLiteral("solemp")), empresa);
            f->GuardarSolicitud();
            delete f;
            f = CrearFormularioSolicitud();
            if (!f->AbrirSolicitud(nombre))
                throw std::runtime_error("no s'ha pogut tornar a obrir");
            principal.lista->LimpiarErrores();
            f->ValidarSolicitud();
            errores.clear();
            if (principal.lista->HayErrores()) {
                const TModeloRejilla& m = principal.lista->grid()->Modelo();
                for (int i = 0; i < m.RowCount(); ++i)
                    errores << m.Cells(0, i);
            }
            delete f;
            if (errores.isEmpty() || filas > 1)
                break;
        }
        if (!errores.isEmpty() && filas == 1) {
            std::fprintf(stderr, "%s\n", errores.join(QLatin1Char('\n')).toUtf8().constData());
            return 1;
        }
        // After the save and the close, which clear the folder of strays.
        {
            QFile nota(TAlmacenSolicitudes::RutaCarpeta(nombre) + QStringLiteral("/nota.txt"));
            if (!nota.open(QIODevice::WriteOnly) || nota.write("nota de la carpeta\n") < 0)
                throw std::runtime_error("no s'ha pogut escriure la nota");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
