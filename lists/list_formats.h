#pragma once
// The cell formats of the main window's lists, beside the stored figures of a step that several
// columns and the totals share (StepFigures). Plain functions: the models only show what they
// answer.
#include <string>

#include "planning/step_figures.h"
#include "platform/date_time.h"

namespace tarnivo {

class TPlanifDetail;

// The delay above which a late step counts as important (minutes): the tolerated lateness
// setting, or its default; read once per fill.
int ReadDelayThreshold();

// "DD/MM/YY", "-" for the zero date.
std::string FormatDay(TDateTime dt);
// "DD/MM/YY HH:nn", "-" for the zero date.
std::string FormatDayTime(TDateTime dt);
// "DD/MM/YYYY HH:nn:ss", empty for the zero date.
std::string FormatStamp(TDateTime dt);
// "HH:nn" of a number of minutes; 1440 is the end of the day, "24:00".
std::string FormatMinuteOfDay(int iMinutes);
// "[HH:nn-HH:nn]" of a step's window start and end, minutes since midnight.
std::string FormatStepWindow(int iBegin, int iEnd);
// The same of a client's opening and closing minute.
std::string FormatOpeningWindow(int iOpen, int iClose);
// "HH:nn" / "HH:nn:ss" of a number of minutes, its whole hours: a day or more reads "25:00".
std::string FormatHM(double dMinutes);
std::string FormatHMS(double dMinutes);
// A total of minutes as its whole hours and minutes ("25:36"): a day's totals pass 24 hours.
std::string FormatTotalHM(double dMinutes);
// The same of a duration in days, "-" when zero.
std::string FormatTotalDuration(TDateTime dtDays);
// Kilometres with one decimal, in the display's decimal separator.
std::string FormatKM(double dKM);
// A coordinate with five decimals.
std::string FormatCoord(double dDegrees);
// A coordinate as FormatCoord, empty out of its range (the "not set" value, NaN).
std::string FormatLatitude(double dDegrees);
std::string FormatLongitude(double dDegrees);
// "n%" of a part of a whole, rounded; empty when the whole is not above 0.
std::string FormatPercent(double dPart, double dWhole);

// The delay cell: "HH:nn", followed by " *" when above the threshold; empty for no delay.
std::string FormatDelay(int iDelay, int iThreshold);

}  // namespace tarnivo
