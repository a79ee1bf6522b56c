#include "UIconos.h"
#include "UFicheroDatos.h"

#include <QApplication>
#include <QBuffer>
#include <QHash>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QProxyStyle>
#include <QStyleOption>
#include <memory>

namespace {

QPixmap Decodificar(QImageReader& lector)
{
    lector.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(lector.read());
}

// A picture file read in the format its name says. Left to guess, the reader
// first asks every image plugin installed whether it reads that format,
// loading each plugin (and the SVG library) into the process on the first
// toolbar drawn. A picture compiled into the program is read where it is;
// one on disk through the one file reader, like every file the program
// reads (a regular file, under the help pages' limit, which holds their
// pictures too); one that cannot be read draws nothing.
QPixmap LeerImagen(const QString& fichero)
{
    const QByteArray formato = QFileInfo(fichero).suffix().toLatin1();
    if (fichero.startsWith(QLatin1String(":/"))) {
        QImageReader lector(fichero, formato);
        return Decodificar(lector);
    }
    QByteArray bytes;
    try {
        bytes = LeerFicheroLimitado(fichero, kTamanoMaximoAyuda);
    } catch (const EFicheroDatos&) {
        return {};
    }
    QBuffer memoria(&bytes);
    memoria.open(QIODevice::ReadOnly);
    QImageReader lector(&memoria, formato);
    return Decodificar(lector);
}

struct TIconoPendiente {
    std::function<QIcon()> crear;
    QIcon icono;

    const QIcon& Real()
    {
        if (crear) {
            icono = crear();
            crear = nullptr;
        }
        return icono;
    }
};

class TMotorDiferido : public QIconEngine {
public:
    explicit TMotorDiferido(std::shared_ptr<TIconoPendiente> p) : p_(std::move(p)) {}

    void paint(QPainter* pintor, const QRect& rect, QIcon::Mode modo, QIcon::State estado) override
    {
        p_->Real().paint(pintor, rect, Qt::AlignCenter, modo, estado);
    }
    QPixmap pixmap(const QSize& tamano, QIcon::Mode modo, QIcon::State estado) override
    {
        return p_->Real().pixmap(tamano, 1.0, modo, estado);
    }
    QSize actualSize(const QSize& tamano, QIcon::Mode modo, QIcon::State estado) override
    {
        return p_->Real().actualSize(tamano, modo, estado);
    }
    QList<QSize> availableSizes(QIcon::Mode modo, QIcon::State estado) override
    {
        return p_->Real().availableSizes(modo, estado);
    }
    // Asking whether there is a picture (buttons do when they measure
    // themselves) must not load it.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("TMotorDiferido"); }
    QIconEngine* clone() const override { return new TMotorDiferido(p_); }

private:
    std::shared_ptr<TIconoPendiente> p_;
};

// One file per size, each read when a size it serves is first drawn. The
// pictures read so far sit in an ordinary icon, which picks among them and
// makes the disabled and selected looks as any icon does.
class TMotorPorTamanos : public QIconEngine {
public:
    explicit TMotorPorTamanos(QMap<int, QString> ficheros) : ficheros_(std::move(ficheros)) {}

    void paint(QPainter* pintor, const QRect& rect, QIcon::Mode modo, QIcon::State estado) override
    {
        Cargar(rect.size()).paint(pintor, rect, Qt::AlignCenter, modo, estado);
    }
    QPixmap pixmap(const QSize& tamano, QIcon::Mode modo, QIcon::State estado) override
    {
        return Cargar(tamano).pixmap(tamano, 1.0, modo, estado);
    }
    QSize actualSize(const QSize& tamano, QIcon::Mode, QIcon::State) override
    {
        const int lado = Lado(tamano);
        return lado > 0 ? QSize(lado, lado).boundedTo(tamano.expandedTo(QSize(1, 1))) : QSize();
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> r;
        for (int lado : ficheros_.keys())
            r << QSize(lado, lado);
        return r;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("TMotorPorTamanos"); }
    QIconEngine* clone() const override { return new TMotorPorTamanos(*this); }

private:
    // The side of the file that serves a size: the smallest at least as
    // large, else the largest.
    int Lado(const QSize& tamano) const
    {
        if (ficheros_.isEmpty())
            return 0;
        auto it = ficheros_.lowerBound(qMax(tamano.width(), tamano.height()));
        return it != ficheros_.end() ? it.key() : ficheros_.lastKey();
    }
    const QIcon& Cargar(const QSize& tamano)
    {
        const int lado = Lado(tamano);
        if (lado > 0 && !leidos_.contains(lado)) {
            leidos_.insert(lado);
            cargado_.addPixmap(LeerImagen(ficheros_.value(lado)));
        }
        return cargado_;
    }

    QMap<int, QString> ficheros_;
    QSet<int> leidos_;
    QIcon cargado_;
};

// The application's style, with its standard pictures deferred and kept.
// Of a style option only the direction chooses the picture (arrows point the
// other way right to left); the asking widget chooses nothing.
class TEstiloPrograma : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap cual, const QStyleOption* opcion, const QWidget*) const override
    {
        const Qt::LayoutDirection direccion = opcion ? opcion->direction : QGuiApplication::layoutDirection();
        const int clave = int(cual) * 2 + (direccion == Qt::RightToLeft ? 1 : 0);
        auto it = iconos_.find(clave);
        if (it == iconos_.end()) {
            // A button may outlive this style (when another is set): its
            // picture then comes from the one in use.
            QPointer<QStyle> base = baseStyle();
            it = iconos_.insert(clave, IconoDiferido([base, cual, direccion] {
                QStyleOption o;
                o.direction = direccion;
                return base ? base->standardIcon(cual, &o) : QApplication::style()->standardIcon(cual, &o);
            }));
        }
        return *it;
    }

private:
    mutable QHash<int, QIcon> iconos_;
};

} // namespace

QIcon IconoDiferido(std::function<QIcon()> crear)
{
    auto p = std::make_shared<TIconoPendiente>();
    p->crear = std::move(crear);
    return QIcon(new TMotorDiferido(std::move(p)));
}

QIcon IconoPorTamanos(const QMap<int, QString>& ficheros)
{
    return QIcon(new TMotorPorTamanos(ficheros));
}

void InstalarEstiloPrograma()
{
    QApplication::setStyle(new TEstiloPrograma);
}
