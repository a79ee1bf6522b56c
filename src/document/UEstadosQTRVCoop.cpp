// The questionnaire's states: an application is editable until it receives
// its code; from then on it is locked and shows the code on every page. The
// code comes from the agency's server or, when the final annex is made
// without one, from the questionnaire itself (a local code). "Editar"
// discards the code and unlocks the application.
//
// The state is kept twice: in EstadoSolicitud and in the data file's header
// (`estado`), with the code in the header's `codigoDOLVA`.

#include "UEstadosQTRVCoop.h"
#include "UQTRVCoop.h"

#include "UCatalogoCampos.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UGuarda.h"
#include "UServicios.h"
#include "UXMLSolicitud.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSet>

#include <cmath>

using namespace Catalogo;

namespace {

TDibujoCodigoBarras dibujo;

const QString PrefijoCodigo = QStringLiteral("codDOLVA_S_");
const QString PresentadaM = QStringLiteral("PresentadaM");
const QString Presentada = QStringLiteral("Presentada");

const QColor Amarillo = QColor::fromRgba(ColorRGB(ColorAmarillo));
const QColor Blanco = QColor::fromRgba(ColorRGB(ColorBlanco));
const QColor Gris = QColor::fromRgba(ColorRGB(ColorGris));

// The edits without a condition that stay read-only (white) when a locked
// application is unlocked: the copies and the fields that the program or a
// look-up fills. The computed fields (tag 10) stay so as well.
const QSet<QString> EditsSoloLectura = {
    QStringLiteral("dadesdni"),    QStringLiteral("dadesnom"),    QStringLiteral("dadescnae"),
    QStringLiteral("dadesiae"),    QStringLiteral("solinvpre"),   QStringLiteral("projdurada"),
    QStringLiteral("projtipus"),   QStringLiteral("mem2_5_11_4"), QStringLiteral("mem2_5_11_6"),
    QStringLiteral("mem2_5_11_7"), QStringLiteral("mem2_5_11_8"), QStringLiteral("mem2_5_11_9"),
    QStringLiteral("mem2_6_11_2"), QStringLiteral("mem2_6_11_3"), QStringLiteral("mem2_7_11_2"),
    QStringLiteral("mem2_7_11_3"), QStringLiteral("solmesf"),
};

// Whether the control a field depends on (ObligadoSi) is answered: a check
// box by being checked, any other control by holding text.
bool CondicionCumplida(QWidget* condicion)
{
    if (auto* b = qobject_cast<QCheckBox*>(condicion))
        return b->isChecked();
    return !TextoControl(condicion).isEmpty();
}

void Habilitar(QWidget* w, bool habilitado, const QColor& color)
{
    w->setEnabled(habilitado);
    FijarColorFondoControl(w, color);
}

// The moment as the day count of the program's dates: whole days since
// 30/12/1899 and the time of day as the fraction. The time is worked out in
// extended precision and kept as a double, and so is the sum, as the
// program's date type does.
double DiasDesde1899(const QDateTime& momento)
{
    const QDateTime local = momento.toLocalTime();
    const qint64 dias = QDate(1899, 12, 30).daysTo(local.date());
    const qint64 ms = local.time().msecsSinceStartOfDay();
    const double hora = static_cast<double>(static_cast<long double>(ms) / 86400000.0L);
    return static_cast<double>(static_cast<long double>(dias) + static_cast<long double>(hora));
}

} // namespace

void FijarDibujoCodigoBarras(TDibujoCodigoBarras d)
{
    dibujo = std::move(d);
}

QImage DibujarCodigoBarras(const QString& texto, const QSize& tamano)
{
    return dibujo ? dibujo(texto, tamano) : QImage();
}

QString CodigoLocal(const QDateTime& momento)
{
    const long double n = DiasDesde1899(momento);
    const qint64 b = static_cast<qint64>(std::trunc(n * 10000000000.0L)) % 10000000000LL;
    const qint64 a = static_cast<qint64>(std::trunc(n * 20000.0L)) % 20000LL;
    QString codigo = QString::number(b) + QString::number(a);
    switch (codigo.size()) {
    case 14: codigo += QStringLiteral("1"); break;
    case 13: codigo += QStringLiteral("12"); break;
    case 12: codigo += QStringLiteral("123"); break;
    default: break;
    }
    return codigo;
}

// ---------------------------------------------------------------------------
// The code on the pages

void TFQTRVCoop::MostrarCodigo(const QString& codigo)
{
    if (auto* imagen = Control<QLabel>(QStringLiteral("IcodDOLVA_S_1"))) {
        // A new picture replaces the old one whole.
        imagen->clear();
        const QImage barras = DibujarCodigoBarras(CodPrograma() + QStringLiteral("-") + codigo, imagen->size());
        if (!barras.isNull()) {
            imagen->setPixmap(QPixmap::fromImage(barras));
            imagen->show();
        } else {
            imagen->hide();
        }
    }
    MostrarCodigoManual(codigo);
}

void TFQTRVCoop::MostrarCodigoManual(const QString& codigo)
{
    for (int n = 1; n <= 11; ++n)
        if (QWidget* w = Control(PrefijoCodigo + QString::number(n)))
            FijarTextoControl(w, QStringLiteral("ZOVAN ") + codigo);
    PrincipalSolicitud().HabilitarEditar(true);
}

void TFQTRVCoop::BorrarCodigo()
{
    if (QWidget* imagen = Control(QStringLiteral("IcodDOLVA_S_1")))
        imagen->hide();
    for (int n = 1; n <= 11; ++n)
        if (QWidget* w = Control(PrefijoCodigo + QString::number(n)))
            FijarTextoControl(w, QString());
    PrincipalSolicitud().HabilitarEditar(false);
}

// ---------------------------------------------------------------------------
// Locking

void TFQTRVCoop::BloquearFormulario()
{
    for (const TDefControl& c : Controles()) {
        QWidget* w = Control(c.Nombre.toString());
        if (!w)
            continue;
        switch (c.Tipo) {
        case TTipoControl::Edit:
        case TTipoControl::Memo:
        case TTipoControl::Lista:
        case TTipoControl::Casilla:
            Habilitar(w, false, Blanco);
            break;
        case TTipoControl::Boton:
            if (w != bteditar_)
                w->setEnabled(false);
            break;
        case TTipoControl::BotonRapido:
        case TTipoControl::Tabla:
        case TTipoControl::BarraAcciones:
            w->setEnabled(false);
            break;
        case TTipoControl::Imagen:
        case TTipoControl::Etiqueta:
            break;
        }
    }
}

void TFQTRVCoop::DesbloquearFormulario()
{
    const QString servei = TextoControl(Control(QStringLiteral("nom_servei")));
    for (const TDefControl& c : Controles()) {
        const QString nombre = c.Nombre.toString();
        QWidget* w = Control(nombre);
        if (!w)
            continue;
        switch (c.Tipo) {
        case TTipoControl::Edit: {
            if (nombre.startsWith(PrefijoCodigo))
                break;
            auto* e = qobject_cast<TPBEditEx*>(w);
            if (QWidget* condicion = e ? e->ObligadoSi() : nullptr) {
                const bool si = CondicionCumplida(condicion);
                Habilitar(w, si, si ? Amarillo : Gris);
            } else if (EditsSoloLectura.contains(nombre) || c.EsCalculado()) {
                Habilitar(w, false, Blanco);
            } else {
                Habilitar(w, true, Amarillo);
            }
            break;
        }
        case TTipoControl::Memo: {
            auto* m = qobject_cast<TMemoEx*>(w);
            if (QWidget* condicion = m ? m->ObligadoSi() : nullptr) {
                const bool si = CondicionCumplida(condicion);
                Habilitar(w, si, si ? Amarillo : Gris);
            } else {
                Habilitar(w, true, Amarillo);
            }
            break;
        }
        case TTipoControl::Casilla:
            Habilitar(w, true, Blanco);
            break;
        case TTipoControl::Lista:
            Habilitar(w, true, Amarillo);
            break;
        case TTipoControl::Boton:
            if (w == bteditar_)
                break;
            w->setEnabled(!(nombre == QLatin1String("Bambit_sec")
                            && servei == QString::fromUtf8("Ecodisseny de productes, serveis i/o processos")));
            break;
        case TTipoControl::BotonRapido:
        case TTipoControl::Tabla:
        case TTipoControl::BarraAcciones:
            w->setEnabled(true);
            break;
        case TTipoControl::Imagen:
        case TTipoControl::Etiqueta:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Return to editing

void TFQTRVCoop::BteditarClick()
{
    // Only a locked application returns to editing: an editable one would be
    // read again from its file, and the changes typed since the last save
    // would be lost.
    if (!TieneCodigo())
        return;
    // The data file as stored, without its code and state.
    const TDocumentoSolicitud documento = TFicheroSolicitud::Leer(RutaFichero());
    const TXMLSolicitudType raiz = documento.Getsolicitud();
    raiz.cabecera().SetcodigoDOLVA(QString());
    raiz.cabecera().Setestado(QString());
    const TXMLCamposType campos = raiz.datos().campos();
    for (int i = 0; i < campos.Count(); ++i) {
        const TXMLCampoType campo = campos.Get(i);
        if (campo.nombre().contains(PrefijoCodigo))
            campo.Setvalor(QString());
    }
    const QString hash = documento.ActualizarHash();
    TFicheroSolicitud::Escribir(documento, RutaFichero());
    if (!hash.isEmpty())
        HashGuardado = hash;

    // Opened again: the state being empty, the code is cleared.
    AbrirSolicitud(NombreSolicitud());
    DesbloquearFormulario();
    AplicarTipoProyecto();
}

// ---------------------------------------------------------------------------
// The final annex without an on-line code

void TFQTRVCoop::ImprimirSinCodigo()
{
    const TXMLCabeceraType cabecera = Raiz().cabecera();
    if (cabecera.estado() == PresentadaM || cabecera.estado() == Presentada) {
        // Printed before, or presented on line: the code the application
        // holds (for an on-line one, the code the agency recorded) and its
        // state stay; only the annex is made again.
        GenerarPDFFinal();
        return;
    }

    const QString codigo = CodigoLocal(Reloj().Ahora());

    // What to go back to when the save fails: nothing may claim a code that
    // the data file does not hold.
    const QString estadoAnterior = EstadoSolicitud;
    const QString estadoCabecera = cabecera.estado();
    const QString codigoCabecera = cabecera.codigoDOLVA();
    const QString codigoMostrado = TextoControl(Control(QStringLiteral("codDOLVA_S_1")));

    MostrarCodigoManual(codigo);
    EstadoSolicitud = PresentadaM;
    cabecera.SetcodigoDOLVA(codigo);
    cabecera.Setestado(PresentadaM);
    try {
        GuardarSolicitud();
    } catch (...) {
        EstadoSolicitud = estadoAnterior;
        const TXMLCabeceraType actual = Raiz().cabecera();
        actual.SetcodigoDOLVA(codigoCabecera);
        actual.Setestado(estadoCabecera);
        if (codigoMostrado.isEmpty()) {
            BorrarCodigo();
        } else {
            for (int n = 1; n <= 11; ++n)
                if (QWidget* w = Control(PrefijoCodigo + QString::number(n)))
                    FijarTextoControl(w, codigoMostrado);
        }
        throw;
    }

    // The state and the code are saved: the application is locked even when
    // the annex cannot be made (printing again makes it with the same code).
    TAlSalir bloquear([this] { BloquearFormulario(); });
    GenerarPDFFinal();
}

