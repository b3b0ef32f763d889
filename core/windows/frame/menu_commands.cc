/*
 * Holds the program's menu as one fixed table and returns it as a read-only span. Each entry gives
 * a top menu caption, an item caption, a name and the procedure to run; entries that share a top
 * caption are listed next to each other.
 */
#include "core/windows/frame/menu_commands.h"

#include "core/windows/employees/sotrudnik.h"
#include "core/windows/month_pay/nbasa.h"
#include "core/windows/month_pay/zelvo.h"
#include "core/windows/one_off/avans_new.h"
#include "core/windows/one_off/bolnica.h"
#include "core/windows/pension/np2004.h"
#include "core/windows/pension/pensta.h"
#include "core/windows/pension/pfr_edit.h"
#include "core/windows/piecework/sdelka.h"
#include "core/windows/reference/dni_r.h"
#include "core/windows/reference/konst.h"
#include "core/windows/reference/obekt.h"
#include "core/windows/reference/uchastok.h"
#include "core/windows/requisites/osnova.h"

namespace zelvo {
namespace {

// Constexpr at namespace scope gives the table static storage, so the span MenuCommands returns
// stays valid for the whole run. There are twenty entries in four top groups of six, four, six and
// four. Six of them carry nullptr in place of a procedure.
constexpr MenuCommand kCommands[] = {
    {"&Базовые данные", "&Константы", "Konst", &Konst},
    {"&Базовые данные", "&Рабочие дни", "DniR", &DniR},
    {"&Базовые данные", "&Сотрудники", "Sotrudnik", &Sotrudnik},
    {"&Базовые данные", "&Объекты", "Obekt", &Obekt},
    {"&Базовые данные", "&Участки", "Uchastok", &Uchastok},
    {"&Базовые данные", "&Реквизиты предприятия", "Osnova", &Osnova},

    {"&Текущие данные", "&Ввод из списка", "Bolnica", &Bolnica},
    {"&Текущие данные", "&Сдельная работа", "Sdelka", &Sdelka},
    {"&Текущие данные", "&Расчет зарплаты", "Nbasa", &Nbasa},
    {"&Текущие данные", "&Налоги на фонд оплаты труда", "Zelvo", &Zelvo},

    {"&Отчетные документы", "&Печать налоговой карточки", "NalogKartaSel", nullptr},
    {"&Отчетные документы", "&Индивидуальные сведения", "Individ", nullptr},
    {"&Отчетные документы", "&Сводная ведомость", "Svod", nullptr},
    {"&Отчетные документы", "&Карта индивидуальная социального налога", "SetSotrudnik", nullptr},
    {"&Отчетные документы", "&Авансовые платежи", "AvansNew", &AvansNew},
    {"&Отчетные документы", "&Отчеты по категориям", "KategorPr", nullptr},

    {"&Сервис", "&Исправить номера ПФР", "PfrEdit", &PfrEdit},
    {"&Сервис", "&Передать список в NP 2004", "np2004", &np2004},
    {"&Сервис", "&Период работы", "Pensta", &Pensta},
    {"&Сервис", "&Передать в НДФЛ", "ndfl2", nullptr},
};

}  // namespace

// Converts the array to a span of all twenty entries without copying it. Callers get the fixed
// count with the data.
std::span<const MenuCommand> MenuCommands() { return kCommands; }

}  // namespace zelvo
