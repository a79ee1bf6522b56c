#pragma once
// Lock files (QLockFile) that nobody can read: empty, cut short, damaged, or
// a link. QLockFile judges a lock by the owner's pid written in it; a kill
// while the lock is being written leaves one without, which QLockFile would
// keep for as long as its stale time. These are judged by age instead.

#include <QString>
#include <chrono>

// How old a lock nobody can read must be before it is taken over. A program
// taking a lock creates the file and writes it at once; an unreadable one
// younger than this may still be that program on its way.
inline constexpr std::chrono::seconds kEdadBloqueoIlegible{5};

// True when the lock at `ruta` is a link, or a regular file without an
// owner's pid in it, and is older than kEdadBloqueoIlegible (a time in the
// future counts as old: it was not written just now either).
bool EsBloqueoIlegible(const QString& ruta);

// Removes the lock at `ruta` when EsBloqueoIlegible holds, under the same
// exclusion QLockFile takes to remove a stale lock (`ruta` + ".rmlock"), and
// never while a program holds a file lock on it (one between creating and
// writing it). A link is removed itself, never what it points to. Returns
// whether it was removed.
bool QuitarBloqueoIlegible(const QString& ruta);

// Removes that exclusion itself (`ruta` + ".rmlock") when nobody can read it
// and it is older than kEdadBloqueoIlegible, and nobody holds a file lock
// on it. QLockFile creates it and then writes it while it takes over a
// dead program's lock: one killed in between leaves it empty, and
// QLockFile would keep it for its default stale time (30 s), every start
// meanwhile finding the folder taken. Returns whether it was removed.
bool QuitarExclusionIlegible(const QString& ruta);
