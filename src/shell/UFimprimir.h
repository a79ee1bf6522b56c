#pragma once
// "Informació Important": the notice shown before the final annex is made.
// It can be closed only with its button or Enter, and printing goes on
// however it was closed.

#include "UFNotaTexto.h"

class TFimprimir : public TFNotaTexto {
    Q_OBJECT
public:
    explicit TFimprimir(QWidget* parent = nullptr);

protected:
    void Rellenar() override;
};
