#pragma once
// A modal runner for tests that hands each window to one function: the
// function plays the user's part on the real window (picks a row, accepts or
// cancels) and returns the window's result. Installed for the lifetime of
// the object.

#include "UDialogosModales.h"

#include <QDialog>
#include <functional>

class TEjecutorFuncion : public TEjecutorModal {
public:
    using Funcion = std::function<int(QDialog&)>;
    explicit TEjecutorFuncion(Funcion f = {}) : f_(std::move(f)) { FijarEjecutorModal(this); }
    ~TEjecutorFuncion() override { FijarEjecutorModal(nullptr); }
    TEjecutorFuncion(const TEjecutorFuncion&) = delete;
    TEjecutorFuncion& operator=(const TEjecutorFuncion&) = delete;

    void Fijar(Funcion f) { f_ = std::move(f); }
    int Ejecutar(QDialog& d) override { return f_ ? f_(d) : int(QDialog::Rejected); }

private:
    Funcion f_;
};
