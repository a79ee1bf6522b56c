#pragma once
// "Quant a l'aplicació...": the about box.

#include "UFNotaTexto.h"

class QLabel;

class TFQuant : public TFNotaTexto {
    Q_OBJECT
public:
    explicit TFQuant(QWidget* parent = nullptr);

    QLabel* Image1() const { return image1_; }

protected:
    void Rellenar() override;

private:
    QLabel* image1_;
};
