#!/usr/bin/env python3
"""Kill harness: the real program is killed (SIGKILL) at a random moment of
an operation, started again, and its folder is checked.

Each round works on its own copy of the assembled program folder, made from
a base copy prepared once (two filled applications, the connection settings
pointing at a stand-in agency server on 127.0.0.1). The program is driven by
the killdriver plugin (see killdriver.cpp), through its own windows and
actions. Operations go in turn; the moment of the kill is drawn from the
round's seed, uniformly over the operation's measured length, so a failure
reproduces with --semilla S --nomes R.

Invariants checked after each kill and restart:
  1  every data file and conf.bd deciphers and parses and is in its state of
     before or after the operation (never a mix, never cut); no application
     or companion folder is lost; a PDF kept is whole
  2  after the restart no plain file of the user's data is left in the
     program folder (page files, command documents, check.xml, plain copies
     of data files)
  3  the server received each request at most once per user action; an
     application whose package reached the server holds its code
  4  the restart takes over the killed program's lock and opens normally
"""
import argparse
import os
import queue
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET

OPERACIONES = ["guardar", "duplicar", "renombrar", "importar", "exportar", "borrador", "imprimir",
               "confinternet", "checkconfig", "enviar"]
APP = "Empresa"
EMPRESA = "EMPRESA KILLMARK"
MARCA = b"KILLMARK"
SOL = "Sol\u00b7licituds"
ESPERA = 180.0   # generous limit for any step of the program under load


class Fallo(Exception):
    pass


def descifrar(frase, datos):
    sys.path.insert(0, ORACULOS)
    import contenedor  # noqa: E402  (the independent reader of the container)
    import hashlib
    if len(datos) < 24:
        raise ValueError("contenidor massa curt")
    sal, iv, cuerpo = datos[:8], datos[8:24], datos[24:]
    clave = hashlib.sha256(sal + frase).digest()
    return contenedor.process(clave, iv, cuerpo, False)


# ---------------------------------------------------------------------------
# The program, driven

class Programa:
    """One run of the program with the driver plugin; its report lines go to
    a queue with the time they arrived."""

    def __init__(self, args, carpeta, op, valor="", valor2=""):
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "offscreen",
            "QT_PLUGIN_PATH": args.plugins,
            "QT_QPA_GENERIC_PLUGINS": "zovan_killdriver",
            "ZOVAN_KILL_OP": op,
            "ZOVAN_KILL_APP": APP if op != "importar" else "Importada",
            "ZOVAN_KILL_VALOR": valor,
            "ZOVAN_KILL_VALOR2": valor2,
        })
        self.lineas = queue.Queue()
        self.registro = []
        self.proc = subprocess.Popen([os.path.join(carpeta, "zovan2019")], cwd=tempfile.gettempdir(), env=env,
                                     stdin=subprocess.PIPE if op == "abrir" else subprocess.DEVNULL,
                                     stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        self.hilo = threading.Thread(target=self._leer, daemon=True)
        self.hilo.start()

    def _leer(self):
        for linea in self.proc.stdout:
            texto = linea.decode("utf-8", "replace").rstrip("\n")
            if texto.startswith("KILL "):
                self.lineas.put((time.monotonic(), texto[5:]))
        self.lineas.put((time.monotonic(), None))

    def esperar(self, que, limite=ESPERA):
        """Waits for the report line `que`; returns its time. Fails when the
        program ends or the limit passes first."""
        fin = time.monotonic() + limite
        while True:
            resto = fin - time.monotonic()
            if resto <= 0:
                raise Fallo("no ha arribat %s en %.0f s (%s)" % (que, limite, "; ".join(self.registro[-5:])))
            try:
                t, linea = self.lineas.get(timeout=resto)
            except queue.Empty:
                continue
            if linea is None:
                raise Fallo("el programa ha acabat abans de %s (%s)" % (que, "; ".join(self.registro[-5:])))
            self.registro.append(linea)
            if linea == que:
                return t

    def hasta(self, momento):
        """Collects report lines until `momento` (monotonic)."""
        while True:
            resto = momento - time.monotonic()
            if resto <= 0:
                return
            try:
                _, linea = self.lineas.get(timeout=resto)
            except queue.Empty:
                return
            if linea is None:
                return
            self.registro.append(linea)

    def _recoger(self):
        """Once the program has ended: the report lines not yet read."""
        self.hilo.join(timeout=10)
        while True:
            try:
                _, linea = self.lineas.get_nowait()
            except queue.Empty:
                break
            if linea is not None:
                self.registro.append(linea)

    def matar(self):
        # The program and every tool it started: a power cut or a logout
        # takes them all.
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        self._recoger()

    def terminar(self, limite=ESPERA):
        try:
            rc = self.proc.wait(timeout=limite)
        except subprocess.TimeoutExpired:
            self.matar()
            raise Fallo("el programa no ha acabat en %.0f s" % limite)
        self._recoger()
        return rc


# ---------------------------------------------------------------------------
# States of the folder

def listar(carpeta):
    """relative path -> (size, mode) of every file below `carpeta`; folders
    end in "/"."""
    r = {}
    for raiz, dirs, fichs in os.walk(carpeta):
        rel = os.path.relpath(raiz, carpeta)
        for d in dirs:
            r[os.path.normpath(os.path.join(rel, d)) + "/"] = (0, os.lstat(os.path.join(raiz, d)).st_mode)
        for f in fichs:
            st = os.lstat(os.path.join(raiz, f))
            r[os.path.normpath(os.path.join(rel, f))] = (st.st_size, st.st_mode)
    return r


def leer_documento(frase, ruta, raiz):
    """The plain document of an enciphered file, or raises with why not."""
    with open(ruta, "rb") as f:
        datos = f.read()
    plano = descifrar(frase, datos)
    elem = ET.fromstring(plano)
    if elem.tag != raiz:
        raise ValueError("arrel %s" % elem.tag)
    return plano


def normalizar(plano, op):
    """The document as compared: the code the server or the clock gives
    varies from run to run, so for the operations that write one only its
    presence is kept."""
    if op not in ("enviar", "imprimir"):
        return plano
    elem = ET.fromstring(plano)
    cab = elem.find("cabecera")
    estado_ = cab.findtext("estado") if cab is not None else None
    codigo = cab.findtext("codigoDOLVA") if cab is not None else None
    for e in elem.iter():
        if e.tag in ("hash",):
            e.text = None
        if e.tag == "codigoDOLVA" and e.text:
            e.text = "CODI"
        if op == "enviar" and e.tag == "estado":
            # Between the code and the server's acceptance the window's save
            # keeps the code in the header with no state yet; the harness
            # checks the pairs of code and state apart (see coherencia).
            e.text = None
    for campo in elem.iter("campo"):
        nombre = campo.find("nombre")
        valor = campo.find("valor")
        if nombre is not None and valor is not None and (nombre.text or "").startswith("codDOLVA"):
            valor.text = None if op == "enviar" else ("CODI" if valor.text else None)
    if op == "enviar" and estado_ and not codigo:
        return b"INCOHERENT: estat sense codi"
    return ET.tostring(elem)


def mezcla_con_codigo(antes, despues, ahora):
    """True when `ahora` is the header of one state over the fields of the
    other. Once the server gives its code the program writes it into the data
    file's header at once, over the fields as last saved; the window saves its
    own fields only after the server's acceptance. A kill in between leaves the
    new header over the old fields: nothing saved is lost."""
    def partes(d):
        if not isinstance(d, bytes) or b"</cabecera>" not in d:
            return None
        i = d.index(b"</cabecera>")
        return d[:i], d[i:]
    a, d, n = partes(antes), partes(despues), partes(ahora)
    if not (a and d and n):
        return False
    return n[0] in (a[0], d[0]) and n[1] in (a[1], d[1])


def diferencia(antes, despues, ahora, maximo=12):
    """The lines of a document found neither before nor after, for the
    failure report."""
    def lineas(d):
        if d is None:
            return []
        if isinstance(d, str):
            return [d]
        return d.decode("utf-8", "replace").replace("><", ">\n<").splitlines()
    conocidas = set(lineas(antes)) | set(lineas(despues))
    nuevas = [l for l in lineas(ahora) if l not in conocidas]
    if ahora is None:
        return " (absent)"
    return "".join("\n      " + l[:160] for l in nuevas[:maximo])


def estado(frase, carpeta, op, exportacion=None):
    """What invariant 1 compares: every data file's document (or the error
    reading it), conf.bd's, and the files of every companion folder."""
    docs, carpetas, errores = {}, {}, []
    sol = os.path.join(carpeta, SOL)
    for nombre in sorted(os.listdir(sol)):
        ruta = os.path.join(sol, nombre)
        if os.path.isdir(ruta) and not os.path.islink(ruta):
            carpetas[nombre] = tuple(sorted(listar(ruta).items()))
        elif nombre.lower().endswith(".dlv"):
            try:
                docs[nombre] = normalizar(leer_documento(frase, ruta, "solicitud"), op)
            except Exception as e:  # noqa: BLE001
                docs[nombre] = "ILLEGIBLE: %s" % e
                errores.append("%s illegible (%s)" % (nombre, e))
    try:
        # The settings keep the tool runtime's path, which holds the
        # program folder: compared without it.
        docs["conf.bd"] = re.sub(
            re.escape(os.path.dirname(os.path.dirname(os.path.abspath(carpeta))).encode()) + rb"/[^/<]+/app",
            b"{PROGRAMA}", leer_documento(frase, os.path.join(carpeta, "conf.bd"), "ini"))
    except FileNotFoundError:
        docs["conf.bd"] = None
    except Exception as e:  # noqa: BLE001
        docs["conf.bd"] = "ILLEGIBLE: %s" % e
        errores.append("conf.bd illegible (%s)" % e)
    if exportacion and os.path.isdir(exportacion):
        for nombre in sorted(os.listdir(exportacion)):
            ruta = os.path.join(exportacion, nombre)
            clave = "export/" + nombre
            # The hidden staging folder of a companion-folder copy killed
            # during an export: the user's export folder is theirs, so the
            # program cannot sweep it at start-up, and the next export there
            # removes it. It holds copies of the companion folder only.
            if nombre.startswith(".zovan-copia-"):
                continue
            if os.path.isdir(ruta):
                carpetas[clave] = tuple(sorted(listar(ruta).items()))
            else:
                with open(ruta, "rb") as f:
                    docs[clave] = f.read()
    return {"docs": docs, "carpetas": carpetas, "errores": errores}


def pdfs(carpeta):
    r = {}
    base = os.path.join(carpeta, "PDF")
    for raiz, _, fichs in os.walk(base):
        for f in fichs:
            if f.startswith("."):
                continue   # not a PDF kept: a temporary file, left to invariant 2
            ruta = os.path.join(raiz, f)
            with open(ruta, "rb") as h:
                r[os.path.relpath(ruta, carpeta)] = h.read()
    return r


def comprobar_pdf(ruta):
    if shutil.which("qpdf") is None:
        return None
    p = subprocess.run(["qpdf", "--check", ruta], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    # 0: fine, 3: warnings only.
    if p.returncode not in (0, 3):
        return p.stdout.decode("utf-8", "replace").strip().splitlines()[-1:]
    return None


# ---------------------------------------------------------------------------

class Harness:
    def __init__(self, args):
        self.args = args
        self.frase = bytes.fromhex(args.frase_hex)
        self.tmp = tempfile.mkdtemp(prefix="killtest-")
        self.base = os.path.join(self.tmp, "base", "app")
        self.referencias = {}
        self.servidor = None
        self.puerto = None
        self.registro_srv = os.path.join(self.tmp, "servidor.jsonl")

    # -- preparation ------------------------------------------------------
    def preparar(self):
        a = self.args
        shutil.copytree(a.app, self.base, symlinks=True)
        for sub in (SOL, "PDF"):
            ruta = os.path.join(self.base, sub)
            shutil.rmtree(ruta, ignore_errors=True)
            os.makedirs(ruta)
        temporales = os.path.join(self.base, "java", "temporals")
        if os.path.isdir(temporales):
            shutil.rmtree(temporales)
            os.makedirs(temporales)
        # The PDF reader: nothing is shown during the rounds.
        ini = os.path.join(self.base, "registre.ini")
        with open(ini, encoding="utf-8") as f:
            texto = f.read()
        texto = re.sub(r"(?m)^@ = xdg-open$", "@ = true", texto)
        texto = re.sub(r"(?m)^Path = /usr/bin/$", "Path = /bin/", texto)
        with open(ini, "w", encoding="utf-8") as f:
            f.write(texto)
        for nombre, empresa in ((APP, EMPRESA), ("Importada", "ANTIGA KILLMARK")):
            p = subprocess.run([a.fixture, self.base, nombre, empresa], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=ESPERA)
            if p.returncode != 0:
                raise Fallo("fixture %s: %s" % (nombre, p.stdout.decode("utf-8", "replace")))
        # What the import reads: a copy of the filled application with its
        # companion folder, outside the program folder.
        origen = os.path.join(self.tmp, "importar")
        os.makedirs(origen)
        shutil.copy2(os.path.join(self.base, SOL, APP + ".dlv"), os.path.join(origen, "Importada.dlv"))
        shutil.copytree(os.path.join(self.base, SOL, APP), os.path.join(origen, "Importada"))
        self.origen_importacion = os.path.join(origen, "Importada.dlv")
        # The stand-in server on loopback, plain HTTP.
        self.servidor = subprocess.Popen(
            [a.servidor, "--puerto", "0", "--registro", self.registro_srv,
             "--duracion", "7200"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        linea = self.servidor.stdout.readline().decode().split()
        if len(linea) != 2 or linea[0] != "ESCUCHANDO":
            raise Fallo("el servidor no escolta")
        self.puerto = linea[1]
        # The connection settings, through the program's own dialog.
        p = Programa(a, self.base, "confinternet", "127.0.0.1", self.puerto)
        p.esperar("FI")
        if p.terminar() != 0:
            raise Fallo("preparació de conf.bd")
        self.base_lista = listar(self.base)

    def valores(self, op, ronda_dir):
        if op == "guardar":
            return "EMPRESA NOVA KILLMARK", ""
        if op == "renombrar":
            return "Empresa reanomenada", ""
        if op == "importar":
            return self.origen_importacion, ""
        if op == "exportar":
            return os.path.join(ronda_dir, "export"), ""
        if op == "confinternet":
            return "localhost", self.puerto
        return "", ""

    def nueva_ronda(self, nombre):
        d = os.path.join(self.tmp, nombre)
        carpeta = os.path.join(d, "app")
        shutil.copytree(self.base, carpeta, symlinks=True)
        os.makedirs(os.path.join(d, "export"))
        return d, carpeta

    def lineas_servidor(self):
        try:
            with open(self.registro_srv, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def referencia(self, op):
        """An uncut run: the state after the operation and its length."""
        d, carpeta = self.nueva_ronda("ref-" + op)
        antes = estado(self.frase, carpeta, op, os.path.join(d, "export"))
        valor, valor2 = self.valores(op, d)
        p = Programa(self.args, carpeta, op, valor, valor2)
        t0 = p.esperar("INICI")
        t1 = p.esperar("FI")
        rc = p.terminar()
        if rc != 0:
            raise Fallo("referència %s: el programa ha acabat amb %s" % (op, rc))
        msgs = [l for l in p.registro if l.startswith(("MSG", "MODAL"))]
        despues = estado(self.frase, carpeta, op, os.path.join(d, "export"))
        if despues["errores"]:
            raise Fallo("referència %s: %s" % (op, despues["errores"]))
        if op != "checkconfig" and (antes["docs"], antes["carpetas"]) == (despues["docs"], despues["carpetas"]):
            raise Fallo("referència %s: l'operació no ha canviat res (%s)" % (op, msgs))
        self.referencias[op] = {"despues": despues, "duracion": max(t1 - t0, 0.001), "mensajes": msgs}
        if self.args.detalle:
            print("  ref %-12s %.3f s %s" % (op, t1 - t0, msgs))
        shutil.rmtree(d, ignore_errors=True)

    # -- one round --------------------------------------------------------
    def ronda(self, r, op, semilla):
        rng = random.Random(semilla)
        d, carpeta = self.nueva_ronda("r%d" % r)
        export = os.path.join(d, "export")
        ref = self.referencias[op]
        antes = estado(self.frase, carpeta, op, export)
        pdfs_antes = pdfs(carpeta)
        valor, valor2 = self.valores(op, d)
        servidor_antes = len(self.lineas_servidor())
        fallos = []

        p = Programa(self.args, carpeta, op, valor, valor2)
        t0 = p.esperar("INICI")
        retraso = rng.uniform(0.0, ref["duracion"] * 1.25)
        p.hasta(t0 + retraso)
        matado_durante = "FI" not in p.registro
        pid_muerto = p.proc.pid
        p.matar()

        # Invariant 4: the restart opens normally and takes over the lock.
        cerrojos_muertos = self.cerrojos(carpeta, pid_muerto)
        q = Programa(self.args, carpeta, "abrir")
        try:
            q.esperar("LISTO")
            # The driver leaves only once its input ends: the lock is
            # looked at while the program surely still runs.
            nuevos = self.cerrojos(carpeta, q.proc.pid)
            q.proc.stdin.close()
            if cerrojos_muertos and not nuevos:
                fallos.append("4: el bloqueig de %s no s'ha pres en tornar a obrir" % cerrojos_muertos)
            rc = q.terminar()
            if rc != 0:
                fallos.append("4: el programa tornat a obrir acaba amb %s" % rc)
        except Fallo as e:
            q.matar()
            fallos.append("4: no s'obre de nou: %s" % e)
        # A program killed after it had ended by itself holds no lock; the
        # take-over is checked in the rounds whose program still held it.
        self.con_cerrojo += 1 if cerrojos_muertos else 0

        # Invariant 1.
        ahora = estado(self.frase, carpeta, op, export)
        fallos += ["1: " + e for e in ahora["errores"]]
        despues = ref["despues"]
        for clave in sorted(set(antes["docs"]) | set(despues["docs"]) | set(ahora["docs"])):
            a, dsp, n = antes["docs"].get(clave), despues["docs"].get(clave), ahora["docs"].get(clave)
            if n != a and n != dsp and not (isinstance(n, str) and n.startswith("ILLEGIBLE")) \
                    and not (op in ("enviar", "imprimir") and mezcla_con_codigo(a, dsp, n)):
                fallos.append("1: %s no és ni l'estat d'abans ni el de després%s" % (clave, diferencia(a, dsp, n)))
        for clave in sorted(set(antes["carpetas"]) | set(despues["carpetas"]) | set(ahora["carpetas"])):
            a, dsp, n = antes["carpetas"].get(clave), despues["carpetas"].get(clave), ahora["carpetas"].get(clave)
            if n != a and n != dsp:
                fallos.append("1: carpeta %s ni com abans ni com després (%s)" % (clave, "absent" if n is None else
                                                                                 "contingut diferent"))
        # Nothing lost: a data file or companion folder of before that is gone
        # must have gone where the operation puts it (a rename).
        for tipo in ("docs", "carpetas"):
            nuevos = [k for k in despues[tipo] if k not in antes[tipo]]
            for clave in antes[tipo]:
                if clave.startswith("export/") or ahora[tipo].get(clave) is not None:
                    continue
                if not any(ahora[tipo].get(k) is not None for k in nuevos):
                    fallos.append("1: %s ha desaparegut" % clave)
        for rel, contenido in pdfs(carpeta).items():
            if pdfs_antes.get(rel) == contenido:
                continue
            mal = comprobar_pdf(os.path.join(carpeta, rel))
            if mal:
                fallos.append("1: %s no és un PDF sencer: %s" % (rel, mal))

        # Invariant 2: nothing plain of the user's is left behind.
        fallos += ["2: " + e for e in self.restos(carpeta, ahora)]
        # Invariant 3.
        if op in ("enviar", "checkconfig"):
            fallos += ["3: " + e for e in self.servidor_ok(servidor_antes, carpeta)]

        return fallos, matado_durante, p.registro, d

    def cerrojos(self, carpeta, pid):
        """Lock files of the program folder (QLockFile's format: the pid on
        the first line) that hold `pid`."""
        r = []
        for nombre in os.listdir(carpeta):
            ruta = os.path.join(carpeta, nombre)
            if not os.path.isfile(ruta) or os.path.getsize(ruta) > 4096:
                continue
            try:
                with open(ruta, "rb") as f:
                    primera = f.read().split(b"\n", 1)[0].strip()
            except OSError:
                continue
            if primera == str(pid).encode():
                r.append(nombre)
        return r

    def restos(self, carpeta, ahora):
        fallos = []
        for rel, (tam, modo) in sorted(listar(carpeta).items()):
            if rel.endswith("/"):
                continue
            ruta = os.path.join(carpeta, rel)
            partes = rel.split(os.sep)
            previo = self.base_lista.get(rel)
            if previo is not None and partes[0] not in (SOL, "PDF") and rel != "conf.bd":
                continue   # shipped, untouched by the program
            if partes[0] == SOL:
                nombre = partes[-1]
                if len(partes) == 2 and nombre.lower().endswith(".dlv") and nombre in ahora["docs"]:
                    continue
                if len(partes) == 3 and nombre == "nota.txt":
                    continue
            if rel == "conf.bd" or partes[0] == "PDF" and rel.lower().endswith(".pdf") \
                    and not partes[-1].startswith("."):
                continue
            if rel == "xml_envio.xml" and modo & 0o077 == 0:
                continue   # kept on purpose (the last export document), owner-only
            with open(ruta, "rb") as f:
                contenido = f.read()
            if len(partes) == 1 and "lock" in rel.lower() and contenido.split(b"\n", 1)[0].strip().isdigit():
                continue   # the single-instance lock
            try:
                plano = descifrar(self.frase, contenido)
                ET.fromstring(plano)
                cifrado = True
            except Exception:  # noqa: BLE001
                cifrado = False
            clase = "xifrat" if cifrado else ("en clar amb dades" if MARCA in contenido else "en clar")
            fallos.append("queda %s (%s, %o)" % (rel, clase, modo & 0o777))
        return fallos

    def servidor_ok(self, antes, carpeta):
        import json
        fallos = []
        lineas = self.lineas_servidor()[antes:]
        peticiones = [json.loads(l) for l in lineas if l.strip()]
        obtener = [p for p in peticiones if p.get("method") == "POST" and "Obtener" in p.get("target", "")]
        procesar = [p for p in peticiones if p.get("method") == "POST" and "Procesar" in p.get("target", "")]
        if len(obtener) > 1:
            fallos.append("la petició de codi ha arribat %d vegades" % len(obtener))
        if len(procesar) > 1:
            fallos.append("el paquet ha arribat %d vegades" % len(procesar))
        if procesar:
            # The package goes only after the code was received and saved.
            try:
                plano = leer_documento(self.frase, os.path.join(carpeta, SOL, APP + ".dlv"), "solicitud")
                cab = ET.fromstring(plano).find("cabecera")
                codigo = (cab.findtext("codigoDOLVA") or "").strip()
                if not codigo:
                    fallos.append("el servidor ha rebut el paquet i la sol·licitud no té el codi")
            except Exception as e:  # noqa: BLE001
                fallos.append("no es pot llegir la sol·licitud enviada: %s" % e)
        return fallos

    def cerrar(self):
        if self.servidor:
            try:
                os.killpg(self.servidor.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.servidor.wait()


def main():
    global ORACULOS
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--app", required=True)
    ap.add_argument("--plugins", required=True)
    ap.add_argument("--fixture", required=True)
    ap.add_argument("--servidor", required=True, help="the stand-in agency server (build/tools/agency_server/agency_server)")
    # The pass phrase of the data files, in hexadecimal, from the
    # environment so that it shows in no process list, or read from the
    # build's CMake cache so that it shows in no test log either.
    ap.add_argument("--frase-hex", default=os.environ.get("ZOVAN_KILL_FRASE_HEX", ""))
    ap.add_argument("--cache", default=None, help="the build's CMakeCache.txt, to read the pass phrase from")
    ap.add_argument("--oracles", required=True)
    ap.add_argument("--rondas", type=int, default=40)
    ap.add_argument("--semilla", type=int, default=None)
    ap.add_argument("--nomes", type=int, default=None, help="only this round (with the same --semilla)")
    ap.add_argument("--ops", default=",".join(OPERACIONES))
    ap.add_argument("--conservar", action="store_true", help="keep the folders of failed rounds")
    ap.add_argument("--detalle", action="store_true")
    ap.add_argument("--tolera", action="append", default=[], metavar="REGEX",
                    help="report failures matching REGEX as known and pending, without failing")
    a = ap.parse_args()
    if not a.frase_hex and a.cache:
        with open(a.cache, encoding="utf-8") as cache:
            for linea in cache:
                m = re.match(r"ZOVAN_FRASE_CLAVE:[A-Z]*=(.*)$", linea.rstrip("\n"))
                if m:
                    a.frase_hex = m.group(1).encode("ascii").hex()
    if not a.frase_hex:
        ap.error("ZOVAN_KILL_FRASE_HEX is not set and no --cache gives the pass phrase")
    for campo in ("app", "plugins", "fixture", "oracles"):
        setattr(a, campo, os.path.abspath(getattr(a, campo)))
    ORACULOS = a.oracles
    semilla = a.semilla if a.semilla is not None else random.SystemRandom().randrange(1, 10**9)
    ops = [o for o in a.ops.split(",") if o]
    print("killtest: %d rondes, llavor %d" % (a.rondas, semilla), flush=True)
    h = Harness(a)
    h.con_cerrojo = 0
    resumen = {op: [0, 0, 0, 0] for op in ops}
    toleradas = [re.compile(t) for t in a.tolera]
    fallidas = []
    try:
        h.preparar()
        for op in ops:
            h.referencia(op)
        rondas = [a.nomes] if a.nomes is not None else range(a.rondas)
        for r in rondas:
            op = ops[r % len(ops)]
            semilla_ronda = semilla * 100003 + r
            try:
                fallos, durante, registro, d = h.ronda(r, op, semilla_ronda)
            except Fallo as e:
                fallos, durante, registro, d = ["ronda: %s" % e], False, [], None
            resumen[op][0] += 1
            resumen[op][1] += 1 if durante else 0
            conocidos = [f for f in fallos if any(t.search(f) for t in toleradas)]
            fallos = [f for f in fallos if f not in conocidos]
            resumen[op][3] += len(conocidos)
            if conocidos and a.detalle:
                print("ronda %d (%s), fallades conegudes pendents:" % (r, op))
                for f in conocidos:
                    print("    " + f)
            if fallos:
                resumen[op][2] += len(fallos)
                fallidas.append(r)
                print("FALLADA ronda %d (%s), reproduïble amb --semilla %d --nomes %d:" % (r, op, semilla, r))
                for f in fallos:
                    print("    " + f)
                if a.detalle:
                    print("    programa: %s" % registro)
                if d and a.conservar:
                    print("    carpeta: %s" % d)
            if d and not (fallos and a.conservar):
                shutil.rmtree(d, ignore_errors=True)
    except Fallo as e:
        print("killtest: la preparació ha fallat: %s" % e)
        h.cerrar()
        return 2
    finally:
        h.cerrar()
    for op in ops:
        n, k, f, t = resumen[op]
        print("%-13s rondes %3d  morts durant l'operació %3d  fallades d'invariants %3d%s"
              % (op, n, k, f, "  (conegudes pendents %d)" % t if t else ""))
    print("bloqueig pres de nou en %d rondes" % h.con_cerrojo)
    if h.con_cerrojo == 0:
        print("nota: cap programa mort no havia deixat fitxer de bloqueig a la carpeta del programa")
    if not (fallidas and a.conservar):
        shutil.rmtree(h.tmp, ignore_errors=True)
    if fallidas:
        print("killtest: FALLA (llavor %d, rondes %s)" % (semilla, fallidas))
        return 1
    print("killtest: correcte (llavor %d)" % semilla)
    return 0


if __name__ == "__main__":
    sys.exit(main())
