#include "UIconos.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <memory>

namespace {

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

void InstalarEstiloPrograma()
{
    QApplication::setStyle(new TEstiloPrograma);
}
