#!/usr/bin/python3
"""The demo enterprise as demo/build makes it with the real zelvo.

    demo_test.py ZELVO DEMO_FOLDER enterprise|refusals|forms

enterprise  builds the demo into a temporary folder, then: every .VXR file
            passes `zelvo check`; the pension-fund tables go to its drive C:; each table holds as many records as the
            sources say; every stored pay record and its lines are what
            `zelvo calc` computes for that month when the pay form changes it
            (so a builder that stored stale or hand-made numbers fails); the
            payslips of March print, one per March pay record.
refusals    zelvo missing, DIR not empty, a zelvo command failing half way:
            exit status 1, one message, and no DIR or temporary folder left.
forms       what the builder does as the program's forms do, which it cannot
            ask zelvo for: the composed address, the job's distribution.

Exit status 0 when everything holds, 1 with the differences otherwise.
"""
import calendar
import csv
import datetime
import decimal
import importlib.machinery
import importlib.util
import json
import os
import subprocess
import sys
import tempfile

ZELVO, DEMO, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
BUILD = os.path.join(DEMO, "build")
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def zelvo(folder, *args, stdin=None):
    run = subprocess.run([ZELVO, "--dir", folder, *args], input=stdin, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"zelvo {' '.join(args)}: exit status {run.returncode}: {run.stderr}")
    return run.stdout


def dump(folder, table):
    return [json.loads(line) for line in zelvo(folder, "table", "dump", table).splitlines()]


def build(target, **environment):
    return subprocess.run([BUILD, target], capture_output=True, text=True,
                          env={**os.environ, **environment})


def source_lines(name):
    with open(os.path.join(DEMO, name), encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def source_rows(name):
    with open(os.path.join(DEMO, name), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def month_end(iso):
    day = datetime.date.fromisoformat(iso)
    return day.replace(day=calendar.monthrange(day.year, day.month)[1]).isoformat()


def enterprise(work):
    data = os.path.join(work, "demo")
    made = build(data, ZELVO=ZELVO)
    if made.returncode != 0:
        sys.exit(f"demo/build failed (exit status {made.returncode}): {made.stderr}")

    tables = ["BASA", "BOLNICA", "DNI", "KONST", "NBASA", "NZELVO", "OBEKT", "OSNOVA", "SDELKA", "UCHASTOK"]
    check("the data directory", sorted(os.listdir(data)), sorted([t + ".VXR" for t in tables] + ["c", "zelvo5.INI"]))
    # The pension-fund exchange finds its folder through the drive setting.
    zelvo(data, "table", "load", "PENSTA", "-", stdin='{"NOM": 1}\n')
    check("PENSTA made on drive C:", os.path.isfile(os.path.join(data, "c", "INP_2004", "BASE2004", "PENSTA.DBF")),
          True)
    for name in sorted(n for n in os.listdir(data) if n.endswith(".VXR")):
        verdict = subprocess.run([ZELVO, "check", os.path.join(data, name)], capture_output=True, text=True)
        check(f"zelvo check {name}", (verdict.returncode, verdict.stdout.count("inconsisten")), (0, 0))

    stored = {table: dump(data, table) for table in tables}
    lines = source_lines("nzelvo.jsonl")
    employees = source_lines("basa.jsonl")
    sheet_dates = {row["DATA"] for row in source_rows("bolnica.csv")}
    expected = {
        "BASA": len(employees), "KONST": len(source_rows("konst.csv")), "DNI": len(source_rows("dni.csv")),
        "OBEKT": len(source_rows("obekt.csv")), "UCHASTOK": len(source_rows("uchastok.csv")),
        "OSNOVA": len(source_lines("osnova.jsonl")), "SDELKA": len(source_lines("sdelka.jsonl")),
        "NZELVO": len(lines), "NBASA": len({(line["NUM"], line["DATA"]) for line in lines}),
        "BOLNICA": len(sheet_dates) * len([e for e in employees if e["NUM"] != 0]),
    }
    for table, count in expected.items():
        check(f"records of {table}", len(stored[table]), count)

    # Every month as the pay form computes it when it is opened to change it.
    employee = {record["NUM"]: record for record in stored["BASA"]}
    months_of = {}
    for record in stored["NBASA"]:
        months_of.setdefault(record["NUM"], []).append(record)
    for number, months in months_of.items():
        for selected, record in enumerate(months):
            month_lines = [line for line in stored["NZELVO"]
                           if (line["NUM"], line["DATA"]) == (number, record["DATA"])]
            request = {"today": month_end(record["DATA"]), "employee": employee[number],
                       "constants": stored["KONST"], "workingDays": stored["DNI"], "payRecords": months,
                       "request": "change", "selected": selected, "lines": month_lines}
            computed = json.loads(zelvo(data, "calc", stdin=json.dumps(request, ensure_ascii=False)))
            month = f"employee {number}, {record['DATA']}"
            for field, value in computed["record"].items():
                check(f"{month}: NBA:{field}", record[field], value)
            check(f"{month}: its lines", month_lines, computed["lines"])

    # The jobs and the sheet wait to be put into the pay; a job's shares go to
    # the workers named, with their register tariffs.
    for job in stored["SDELKA"]:
        where = f"job {job['MESTO']}"
        check(f"{where}: entered", job["P"], "Нет")
        for n, worker in enumerate(job["NUM"]):
            if worker != "0":
                check(f"{where}: row {n + 1} tariff", job["TARIF"][n], employee[worker]["TARIF"])
        shares = sum(float(s) for s in job["SUMTARS"])
        if abs(shares - float(job["SUMMA"])) > 0.005 * len(job["NUM"]):
            failures.append(f"{where}: shares {shares:.2f} do not make up {job['SUMMA']}")
    check("sheet rows entered", {row["VVOD"] for row in stored["BOLNICA"]}, {" -"})

    # The payslips of March: one for each of its pay records.
    os.makedirs(os.path.join(work, "run"), mode=0o700)
    listing = os.path.join(work, "slips.txt")
    report = subprocess.run([ZELVO, "--dir", data, "report", "RaschPr", "--set", "dat=2004-03-01",
                             "--text", listing], capture_output=True, text=True,
                            env={**os.environ, "XDG_RUNTIME_DIR": os.path.join(work, "run"),
                                 "QT_QPA_PLATFORM": "offscreen"})
    check("zelvo report RaschPr", (report.returncode, report.stderr), (0, ""))
    if report.returncode == 0:
        with open(listing, encoding="utf-8") as f:
            slips = sum(line.split("\t")[3].startswith("Лицевой счет") for line in f)
        check("payslips of March", slips, len([r for r in stored["NBASA"] if r["DATA"] == "2004-03-01"]))


def refused(what, made, target):
    """The build refused with exit status 1 and one message naming `what`,
    and left nothing beside the target."""
    message = made.stderr.splitlines()
    check(f"{what}: exit status", made.returncode, 1)
    if len(message) != 1 or what not in message[0]:
        failures.append(f"{what}: the message is {made.stderr!r}")
    left = [name for name in os.listdir(os.path.dirname(target)) if ".building-" in name]
    check(f"{what}: temporary folders left", left, [])


def refusals(work):
    target = os.path.join(work, "demo")
    no_zelvo = {"PATH": "/nonexistent", "ZELVO": ""}
    refused("no zelvo on the PATH", build(target, **no_zelvo), target)
    check("no zelvo: the folder", os.path.exists(target), False)

    os.makedirs(target)
    with open(os.path.join(target, "notes.txt"), "w") as f:
        f.write("mine\n")
    refused("is not empty", build(target, ZELVO=ZELVO), target)
    check("not empty: the folder", os.listdir(target), ["notes.txt"])
    os.remove(os.path.join(target, "notes.txt"))

    # A zelvo that fails once the pay is in: the empty DIR stays empty.
    failing = os.path.join(work, "zelvo-failing")
    with open(failing, "w") as f:
        f.write(f'#!/bin/sh\ncase "$*" in *"load SDELKA"*) echo "disk full" >&2; exit 2;; esac\n'
                f'exec "{ZELVO}" "$@"\n')
    os.chmod(failing, 0o755)
    refused("zelvo table load SDELKA failed (exit status 2): disk full", build(target, ZELVO=failing), target)
    check("a failed zelvo: the folder", os.listdir(target), [])


def forms(_):
    loader = importlib.machinery.SourceFileLoader("demo_build", BUILD)
    builder = importlib.util.module_from_spec(importlib.util.spec_from_loader("demo_build", loader))
    loader.exec_module(builder)

    tula = {"INDEKC": "300000", "OBLAST": "Тульская  ", "TIPOBL": "обл", "GOROD": "Тула", "TIPGOR": "г",
            "ADRES": "Ленина", "TIPUL": "ул", "DOM": "12", "KV": "5"}
    check("address with empty parts", builder.composed_address(tula), ",300000,Тульская обл, ,Тула г, ,Ленина ул,12,,5")
    check("no address", builder.composed_address({}), ",, , , , , ,,,")
    long = {name: "Ж" * 50 for name in ("OBLAST", "REGION", "GOROD", "PUNKT", "ADRES")}
    check("a long address is cut", len(builder.composed_address(long)), 199)
    check("surname with initials", builder.surname_with_initials({"FAM": "Иванов ", "NOM": "Пётр", "PER": "Ильич"}),
          "Иванов П.И.")

    def shares(amount, *rows):
        return [str(s) for s in builder.shares(decimal.Decimal(amount),
                                               [tuple(decimal.Decimal(v) for v in row) for row in rows])]
    check("shares by weight", shares("1000.00", ("10.00", "1.00", "100"), ("12.00", "1.20", "50"), ("8.00", "0.90", "80")),
          ["435.54", "313.59", "250.87"])
    check("equal weights, nothing added to the last", shares("1000.00", *[("10.00", "1.00", "8")] * 3),
          ["333.33", "333.33", "333.33"])
    check("a share of half a cent goes up", shares("1.00", ("1.00", "1.00", "1"), ("7.00", "1.00", "1")),
          ["0.13", "0.88"])
    check("no hours", shares("500.00", ("10.00", "1.00", "0"), ("12.00", "1.00", "0")), ["0.00", "0.00"])


with tempfile.TemporaryDirectory() as work:
    {"enterprise": enterprise, "refusals": refusals, "forms": forms}[CASE](work)
for failure in failures[:40]:
    print(failure)
print(f"demo {CASE}: {'ok' if not failures else f'{len(failures)} differences'}")
sys.exit(1 if failures else 0)
