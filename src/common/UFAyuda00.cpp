/*
 * Shows help pages from the help folder beside the program in a fixed-size modal dialog. RutaAyuda
 * maps a bare page name to a file there, matching names without regard to case and preferring an
 * .html page to a requested .rvf one. MostrarAyuda reads that file through LeerFicheroLimitado and
 * loads it into the browser, then AplicarEstilos reworks the headings and the alignment block by
 * block. TNavegadorAyuda sends images and other linked resources through the same limited reader.
 * A clicked link either opens outside through AbrirUrlAvisando or shows another page in the same
 * dialog.
 */
#include "UFAyuda00.h"
#include "UMarcoDialogo.h"

#include "UConstantes.h"
#include "UFicheroDatos.h"
#include "UGuarda.h"
#include "UServicios.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The dialog's size whenever MostrarAyuda is not given a positive height and width.
constexpr int kAnchoDisenyo = 320;
constexpr int kAltoDisenyo = 181;

QString CarpetaAyuda()
{
    return UnirRuta(CarpetaPrograma(), DirAyuda());
}

} // namespace

QString RutaAyuda(const QString& fichero)
{
    // A bare file name only: nothing outside the help folder.
    if (fichero.isEmpty() || fichero.contains(QLatin1Char('/')) || fichero.contains(QLatin1Char('\\'))
        || fichero == QLatin1String(".") || fichero == QLatin1String(".."))
        return QString();
    // For "Tema.rvf" the candidates are "Tema.html" and then "Tema.rvf", so the HTML page wins
    // when both exist.
    QStringList candidatos{fichero};
    if (fichero.endsWith(QLatin1String(".rvf"), Qt::CaseInsensitive))
        candidatos.prepend(fichero.left(fichero.size() - 4) + QStringLiteral(".html"));
    const QDir carpeta(CarpetaAyuda());
    // Whatever holds the name, a folder, a named pipe, a device or a dangling
    // link included: the reader refuses those with its reason rather than the
    // page silently missing.
    const QStringList presentes =
        carpeta.entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Candidates are tried in order, and each is compared with every entry ignoring case. So
    // "tema.HTML" on disk matches "Tema.html", and the entry's actual name is returned.
    for (const QString& c : candidatos) {
        for (const QString& p : presentes) {
            if (p.compare(c, Qt::CaseInsensitive) == 0)
                return carpeta.filePath(p);
        }
    }
    // Empty for a rejected name or no match, which ExisteAyuda and MostrarAyuda take as no page.
    return QString();
}

bool ExisteAyuda(const QString& fichero)
{
    return !RutaAyuda(fichero).isEmpty();
}

QVariant TNavegadorAyuda::loadResource(int type, const QUrl& name)
{
    // Resources compiled into the program go to the base loader unchanged.
    if (name.scheme() == QLatin1String("qrc") || name.toString().startsWith(QLatin1Char(':')))
        return QTextBrowser::loadResource(type, name);
    const QUrl url = name.isRelative() && source().isValid() ? source().resolved(name) : name;
    // Any other scheme, http included, gives no resource.
    if (!url.isLocalFile() && !url.scheme().isEmpty())
        return QVariant();
    QString fichero = url.isLocalFile() ? url.toLocalFile() : url.path();
    if (fichero.isEmpty())
        return QVariant();
    // A path that is still relative is looked for in the search paths, which MostrarAyuda sets to
    // the page's folder. A dangling link counts as found, so the reader reports it.
    if (QFileInfo(fichero).isRelative()) {
        for (const QString& carpeta : searchPaths()) {
            const QString candidato = QDir(carpeta).filePath(fichero);
            if (QFileInfo::exists(candidato) || QFileInfo(candidato).isSymLink()) {
                fichero = candidato;
                break;
            }
        }
    }
    QByteArray bytes;
    try {
        bytes = LeerFicheroLimitado(fichero, kTamanoMaximoAyuda);
    } catch (const EFicheroDatos& e) {
        // An HTML resource that cannot be read shows the reader's reason as an escaped paragraph;
        // other kinds give nothing.
        if (type == QTextDocument::HtmlResource)
            return QString(QStringLiteral("<p>") + e.Texto().toHtmlEscaped() + QStringLiteral("</p>"));
        return QVariant();
    }
    // Pages and style sheets are decoded as UTF-8; images and other kinds are returned as raw
    // bytes.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(bytes);
    return bytes;
}

QString TFAyuda00::HojaEstilo()
{
    // "Normal text", "Heading", "Subheading", "Keywords", "Jump"; paragraphs
    // justified, numbered ("numerat") and dashed ("guio") lists.
    return QStringLiteral(
        "body { font-family: Tahoma; }\n"
        "p { text-align: justify; margin-top: 2px; margin-bottom: 4px; }\n"
        "h1 { font-family: Tahoma; font-size: 12pt; font-weight: bold; color: black; margin-bottom: 4px; }\n"
        "h2 { font-family: Arial; font-size: 10pt; font-weight: bold; color: navy; margin-bottom: 2px; }\n"
        ".clau { font-family: Arial; font-style: italic; color: maroon; }\n"
        "a { font-family: Arial; text-decoration: underline; color: green; }\n"
        "p.numerat { margin-left: 17px; text-indent: -18px; text-align: justify; }\n"
        "p.guio { margin-left: 17px; text-indent: -10px; text-align: left; }\n");
}

TFAyuda00::TFAyuda00(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("FAyuda00"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setModal(true);

    auto* vertical = new QVBoxLayout(this);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    memo_ = new TNavegadorAyuda(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    // The browser does not follow links itself; anchorClicked sends each link to EnlacePulsado,
    // run through Protegido.
    memo_->setOpenLinks(false);
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->document()->setDefaultStyleSheet(HojaEstilo());
    memo_->document()->setDocumentMargin(8);
    // The filter lets Return or Enter pressed in the text accept the dialog.
    memo_->installEventFilter(this);
    connect(memo_, &QTextBrowser::anchorClicked, this, [this](const QUrl& u) { Protegido([&] { EnlacePulsado(u); }); });
    vertical->addWidget(memo_, 1);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedHeight(45);
    auto* horizontal = new QHBoxLayout(panel);
    horizontal->setContentsMargins(4, 4, 4, 4);
    barra_ = new QToolBar(panel);
    barra_->setObjectName(QStringLiteral("ActionToolBar1"));
    barra_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra_->setIconSize(QSize(16, 16));
    accepta_ = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&Accepta"), this);
    accepta_->setObjectName(QStringLiteral("Accepta"));
    connect(accepta_, &QAction::triggered, this, &QDialog::accept);
    barra_->addAction(accepta_);
    horizontal->addStretch(1);
    horizontal->addWidget(barra_);
    horizontal->addStretch(1);
    vertical->addWidget(panel);

    resize(kAnchoDisenyo, kAltoDisenyo);
}

void TFAyuda00::AplicarEstilos(QTextDocument* doc)
{
    // Qt's rich text ignores the style sheet's sizes for headings and its
    // text alignment: both are set here, block by block.
    QTextCursor c(doc);
    // The cursor c is moved to each block's start, so setBlockFormat changes only that block.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat fb = b.blockFormat();
        const int nivel = fb.headingLevel();
        c.setPosition(b.position());
        if (nivel == 1 || nivel == 2) {
            // Each fragment's own format is rewritten over its exact range, so its other
            // properties, such as link formatting, stay.
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fr = it.fragment();
                QTextCharFormat fc = fr.charFormat();
                // The heading's own enlargement would win over the size.
                fc.clearProperty(QTextFormat::FontSizeAdjustment);
                fc.setFontFamilies({nivel == 1 ? QStringLiteral("Tahoma") : QStringLiteral("Arial")});
                fc.setFontPointSize(nivel == 1 ? 12 : 10);
                fc.setFontWeight(QFont::Bold);
                fc.setForeground(nivel == 1 ? QColor(Qt::black) : QColor(0, 0, 0x80));
                QTextCursor cf(doc);
                cf.setPosition(fr.position());
                cf.setPosition(fr.position() + fr.length(), QTextCursor::KeepAnchor);
                cf.setCharFormat(fc);
            }
            // A level-1 heading gets a top margin of 2 and a level-2 heading gets 6; both get 4
            // below.
            fb.setTopMargin(nivel == 1 ? 2 : 6);
            fb.setBottomMargin(4);
            c.setBlockFormat(fb);
        } else if ((fb.alignment() & Qt::AlignHorizontal_Mask) == (Qt::AlignLeft | Qt::AlignLeading)
                   || (fb.alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft) {
            // Justified, except the dashed lists.
            if (!qFuzzyCompare(fb.textIndent(), -10.0)) {
                // Only left-aligned blocks reach here. An indent of -10 marks a dashed list
                // (p.guio in HojaEstilo), which stays left; all others, numbered lists included,
                // become justified.
                fb.setAlignment(Qt::AlignJustify);
                c.setBlockFormat(fb);
            }
        }
    }
}

bool TFAyuda00::MostrarAyuda(int alto, int ancho, const QString& fichero)
{
    // Zero or negative sizes fall back to the design size of 320 by 181.
    if (alto > 0 && ancho > 0)
        setFixedSize(ancho, alto);
    else
        setFixedSize(kAnchoDisenyo, kAltoDisenyo);
    // The old page is cleared first, so a missing page leaves the dialog empty.
    memo_->clear();
    const QString ruta = RutaAyuda(fichero);
    if (ruta.isEmpty())
        return false;
    // Through the one file reader: a page that is a named pipe, a device or
    // far too large is never waited for nor held whole; the viewer says why.
    QByteArray html;
    try {
        html = LeerFicheroLimitado(ruta, kTamanoMaximoAyuda);
    } catch (const EFicheroDatos& e) {
        memo_->setPlainText(e.Texto());
        return false;
    }
    // The page's folder becomes the only search path, so loadResource finds its relative images
    // and links there.
    memo_->setSearchPaths({QFileInfo(ruta).absolutePath()});
    memo_->setHtml(QString::fromUtf8(html));
    // AplicarEstilos works on the blocks that setHtml just built, so it must come after it.
    AplicarEstilos(memo_->document());
    memo_->moveCursor(QTextCursor::Start);
    return true;
}

void TFAyuda00::EnlacePulsado(const QUrl& url)
{
    // The scheme is compared in lower case, so "HTTP:" also opens outside. A relative link with a
    // path shows another help page at the current size. Anything else, such as an anchor-only
    // "#sec", does nothing.
    const QString esquema = url.scheme().toLower();
    if (esquema == QLatin1String("http") || esquema == QLatin1String("https") || esquema == QLatin1String("mailto")) {
        AbrirUrlAvisando(url.toString());
        return;
    }
    // Another help page.
    if (url.isRelative() && !url.path().isEmpty())
        MostrarAyuda(height(), width(), url.path());
}

bool TFAyuda00::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only Return or Enter pressed in the text accepts; every other key and object goes to the
    // base filter.
    if (objeto == memo_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
