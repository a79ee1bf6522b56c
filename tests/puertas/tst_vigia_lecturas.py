#!/usr/bin/env python3
"""The door check at run time itself, through the real watch and the real
program code (sonda_lecturas): reads through the program's doors, by the
functions the list names, or the test's own, pass; the same program code
under a list that does not name its function fails the test, naming the
file and the function, in the test's process and in a process it starts;
what lies outside the watched folders is not judged; the command's status
comes back; and the watch writes down each way of opening a file for
reading and none of the opens that read nothing.

Usage: tst_vigia_lecturas.py --sonda PROBE --preload LIB
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

AQUI = os.path.dirname(os.path.abspath(__file__))
FUENTE = os.path.abspath(os.path.join(AQUI, '..', '..'))
VIGILAR = os.path.join(AQUI, 'vigilar_lecturas.py')
LISTA = os.path.join(AQUI, 'puertas_ejecucion.lista')


def png(ruta):
    """A 16 x 16 grey picture."""
    fila = b'\x00' + b'\x80' * 16
    def trozo(tipo, datos):
        return struct.pack('>I', len(datos)) + tipo + datos + struct.pack('>I', zlib.crc32(tipo + datos) & 0xffffffff)
    with open(ruta, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + trozo(b'IHDR', struct.pack('>IIBBBBB', 16, 16, 8, 0, 0, 0, 0))
                + trozo(b'IDAT', zlib.compress(fila * 16)) + trozo(b'IEND', b''))


def bajo_vigia(a, raices, orden, lista=LISTA):
    args = [sys.executable, VIGILAR, '--preload', a.preload, '--lista', lista, '--fuente', FUENTE]
    for r in raices:
        args += ['--raiz', r]
    entorno = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    return subprocess.run(args + ['--'] + orden, capture_output=True, text=True, env=entorno, timeout=600)


def carpeta_con_fichero(base, nombre):
    """A companion folder `nombre` in `base` holding one file; its path."""
    carpeta = os.path.join(base, nombre)
    os.makedirs(carpeta)
    fichero = os.path.join(carpeta, 'memoria.txt')
    with open(fichero, 'w') as f:
        f.write('memoria\n')
    return fichero


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--sonda', required=True)
    ap.add_argument('--preload', required=True)
    a = ap.parse_args()
    ok = True
    with tempfile.TemporaryDirectory() as vigilada, tempfile.TemporaryDirectory() as fuera:
        datos = os.path.join(vigilada, 'dades.txt')
        with open(datos, 'w') as f:
            f.write('dades\n')
        imagen = os.path.join(vigilada, 'icona.png')
        png(imagen)
        png(os.path.join(vigilada, 'foto.png'))
        pagina = os.path.join(vigilada, 'ajuda01.html')
        with open(pagina, 'w') as f:
            f.write('<html><body><p>Ajuda</p><img src="foto.png"></body></html>\n')
        # The list without the copy's own function.
        sin_copia = os.path.join(fuera, 'sin-copia.lista')
        with open(LISTA, encoding='utf-8') as f, open(sin_copia, 'w', encoding='utf-8') as g:
            g.writelines(l for l in f if '| CopiarArbol |' not in l)
        copiadas = [carpeta_con_fichero(vigilada, "Acme%d" % k) for k in range(3)]
        copiada_fuera = carpeta_con_fichero(fuera, 'Fora')

        # (name, mode, file, watched folders, list, passes, texts the output must hold)
        filas = [
            ('the one reader', 'puerta', datos, [vigilada], LISTA, True, []),
            ('a help page and its picture, through the help viewer', 'ayuda', pagina, [vigilada], LISTA, True, []),
            ("the test's own read", 'prueba', datos, [vigilada], LISTA, True, []),
            ('an icon drawn from a picture on disk, through the one reader', 'icono', imagen, [vigilada], LISTA,
             True, []),
            ("a companion folder's copy, by the function the list names", 'copiar', copiadas[0], [vigilada], LISTA,
             True, []),
            ('the same copy, the function not in the list', 'copiar', copiadas[1], [vigilada], sin_copia, False,
             ['read outside the doors: ' + copiadas[1],
              'asked for by CopiarArbol (src/document/UAlmacenSolicitudes.cpp:',
              'run-time door check FAILED: 1 read(s)']),
            ('the same copy by a child process', 'hijo', copiadas[2], [vigilada], sin_copia, False,
             ['read outside the doors: ' + copiadas[2],
              'asked for by CopiarArbol (src/document/UAlmacenSolicitudes.cpp:']),
            ('the same copy outside the watched folders', 'copiar', copiada_fuera, [vigilada], sin_copia, True, []),
        ]
        for nombre, modo, fichero, raices, lista, pasa, textos in filas:
            r = bajo_vigia(a, raices, [a.sonda, modo, fichero], lista)
            salida = r.stdout + r.stderr
            problemas = []
            if (r.returncode == 0) != pasa:
                problemas.append('exit status %d' % r.returncode)
            problemas += ['output lacks %r' % t for t in textos if t not in salida]
            if pasa and 'read outside the doors' in salida:
                problemas.append('a read named')
            if problemas:
                print('FAIL: %s: %s\n--- output:\n%s' % (nombre, '; '.join(problemas), salida))
                ok = False
            else:
                print('PASS: %s' % nombre)

        # The command's own status comes back: a skip stays a skip.
        r = bajo_vigia(a, [vigilada], ['sh', '-c', 'exit 77'])
        if r.returncode != 77:
            print('FAIL: the status of the command is not passed on: %d' % r.returncode)
            ok = False
        else:
            print('PASS: the status of the command is passed on')

        # What the watch writes down, read straight from its log.
        for modo, esperadas in (('lecturas', 8), ('no-lecturas', 0)):
            registro = os.path.join(fuera, 'registro-' + modo)
            destino = os.path.join(vigilada, modo + '.txt')
            with open(destino, 'w') as f:
                f.write('x\n')
            entorno = dict(os.environ, QT_QPA_PLATFORM='offscreen', LD_PRELOAD=a.preload,
                           ZOVAN_VIGIA_REGISTRO=registro, ZOVAN_VIGIA_RAICES=vigilada)
            r = subprocess.run([a.sonda, modo, destino], capture_output=True, text=True, env=entorno, timeout=300)
            lineas = []
            if os.path.exists(registro):
                with open(registro, encoding='utf-8', errors='replace') as f:
                    lineas = [l for l in f if l.split('\t')[2:3] and l.split('\t')[2].startswith(vigilada)]
            hechas = r.stdout.strip()
            if r.returncode != 0 or hechas != '8' or len(lineas) != esperadas:
                print('FAIL: %s: status %d, %s opens made, %d written down, %d expected:\n%s%s'
                      % (modo, r.returncode, hechas, len(lineas), esperadas, ''.join(lineas), r.stderr))
                ok = False
            else:
                print('PASS: %s: %d written down' % (modo, esperadas))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
