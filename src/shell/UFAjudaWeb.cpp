/*
 * Builds the help window as three stacked parts: a white top panel with the emblem, a hidden
 * caption and the version; a browser pane; and a bottom bar with "Accepta". Nothing is loaded
 * until Cargar(1) runs. Cargar fills the pane with the help page, or with a not-found note, and
 * sets the captions. Clicked links are not followed by the browser. EnlacePulsado handles them:
 * files in the help folder open in the pane, and anything else goes out through AbrirUrlAvisando.
 */
#include "UFAjudaWeb.h"

#include "UFAyuda00.h"
#include "UFNotaTexto.h"
#include "UGuarda.h"
#include "UServicios.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

// CustomizeWindowHint with only these hints gives a title bar with close and minimise buttons but
// no maximise button.
TFAjudaWeb::TFAjudaWeb()
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("FAjudaWeb"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setModal(true);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);

    auto* superior = new QFrame(this);
    superior->setObjectName(QStringLiteral("Panel1"));
    superior->setAutoFillBackground(true);
    // The white background only shows because autoFillBackground is set on the frame.
    QPalette p = superior->palette();
    p.setColor(QPalette::Window, Qt::white);
    superior->setPalette(p);
    superior->setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(superior);
    fila->setContentsMargins(8, 6, 12, 6);
    auto* imagen = new QLabel(superior);
    imagen->setObjectName(QStringLiteral("Image1"));
    imagen->setPixmap(EmblemaZovan(QSize(80, 50)));
    fila->addWidget(imagen);
    label5_ = new QLabel(superior);
    label5_->setObjectName(QStringLiteral("Label5"));
    // The label stays hidden; Cargar only sets its text.
    label5_->hide();
    fila->addWidget(label5_);
    fila->addStretch(1);
    auto* version = new QLabel(QString::fromUtf8("Versión: 1.0"), superior);
    version->setObjectName(QStringLiteral("Label1"));
    fila->addWidget(version, 0, Qt::AlignBottom);
    capa->addWidget(superior);

    // Pages and pictures are read through the one file reader.
    web_ = new TNavegadorAyuda(this);
    web_->setObjectName(QStringLiteral("web"));
    // With link opening off, every click reaches EnlacePulsado, which decides between the pane and
    // the desktop.
    web_->setOpenLinks(false);
    web_->document()->setDefaultStyleSheet(TFAyuda00::HojaEstilo());
    web_->document()->setDocumentMargin(10);
    connect(web_, &QTextBrowser::anchorClicked, this, [this](const QUrl& u) { Protegido([&] { EnlacePulsado(u); }); });
    capa->addWidget(web_, 1);

    auto* inferior = new QFrame(this);
    inferior->setObjectName(QStringLiteral("Panel2"));
    inferior->setFrameShape(QFrame::Panel);
    inferior->setFrameShadow(QFrame::Sunken);
    auto* filaInferior = new QHBoxLayout(inferior);
    filaInferior->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QToolBar(inferior);
    barra->setObjectName(QStringLiteral("ActionToolBar1"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(16, 16));
    action1_ = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Accepta"), this);
    action1_->setObjectName(QStringLiteral("Action1"));
    connect(action1_, &QAction::triggered, this, &QDialog::accept);
    barra->addAction(action1_);
    filaInferior->addStretch(1);
    filaInferior->addWidget(barra);
    filaInferior->addStretch(1);
    capa->addWidget(inferior);

    resize(760, 560);
}

QString TFAjudaWeb::RutaPagina()
{
    // An empty result from RutaAyuda means no file was found, so ".html" is tried next.
    const QString ruta = RutaAyuda(QStringLiteral("Ayuda.htm"));
    return ruta.isEmpty() ? RutaAyuda(QStringLiteral("Ayuda.html")) : ruta;
}

void TFAjudaWeb::Cargar(int valor)
{
    // Any value other than 1 leaves the window empty and keeps the title "Ajuda".
    if (valor != 1)
        return;
    const QString ruta = RutaPagina();
    if (!ruta.isEmpty()) {
        web_->setSource(QUrl::fromLocalFile(ruta));
        // Styles are applied again after each load, because setSource replaces the whole document.
        TFAyuda00::AplicarEstilos(web_->document());
    } else {
        web_->setHtml(QString::fromUtf8("<p>No s'ha trobat la pàgina d'ajuda.</p>"));
    }
    // The captions are set even when the page is missing.
    label5_->setText(QStringLiteral("AJUDA KALDE 2019"));
    setWindowTitle(QStringLiteral("Ajuda KALDE 2019"));
}

void TFAjudaWeb::EnlacePulsado(const QUrl& url)
{
    // Pages of the help folder open here; anything else in the desktop's
    // browser.
    if (url.isRelative() || url.isLocalFile()) {
        // The link is resolved against the page shown. For example, "annex.htm#a" clicked on
        // ".../Ayuda.htm" gives ".../annex.htm#a", which loads if that file exists.
        const QUrl destino = web_->source().resolved(url);
        if (destino.isLocalFile() && QFileInfo(destino.toLocalFile()).isFile()) {
            web_->setSource(destino);
            TFAyuda00::AplicarEstilos(web_->document());
        } else if (!url.fragment().isEmpty()) {
            web_->scrollToAnchor(url.fragment());
        }
        return;
    }
    // Any other scheme is passed on in full as text.
    AbrirUrlAvisando(url.toString());
}
