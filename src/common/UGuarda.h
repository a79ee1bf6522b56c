#pragma once
// Keeps exceptions from crossing the Qt event loop, and undoes temporary
// state on every path.

#include <functional>
#include <utility>

// Runs `accion`; an exception it throws is shown in the program's error box
// and swallowed. Returns false when it threw. Every action and event handler
// runs its body through this.
bool Protegido(const std::function<void()>& accion);

// Runs a function when the scope ends, however it ends.
template <class F>
class TAlSalir {
public:
    explicit TAlSalir(F f) : f_(std::move(f)) {}
    ~TAlSalir() { if (activo_) f_(); }
    void Cancelar() { activo_ = false; }
    TAlSalir(const TAlSalir&) = delete;
    TAlSalir& operator=(const TAlSalir&) = delete;
private:
    F f_;
    bool activo_ = true;
};
