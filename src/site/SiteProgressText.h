#pragma once

#include "SiteList.h"
#include "SiteRun.h"

#include <QString>

class ListIni;

// What both faces show of a run in progress, in the given language.

// "Detector 3 of 12: 1900002003 (Entrance hall)".
QString SiteDetectorText(const SiteProgress& progress, const SiteRow& row, const ListIni& language);
// "Detector 3 of 12: 1900002003 (Entrance hall): Written and checked", once the
// detector's transfer has ended.
QString SiteDetectorDoneText(const SiteProgress& progress, const SiteRow& row, const ListIni& language);
// What the current detector's transfer is doing, as a single transfer tells it
// ("Writing the configuration: step 3 of 8"); empty before it told anything.
QString SitePhaseText(const SiteProgress& progress, const ListIni& language);
// "Elapsed: 2:05, about 10:40 left", or the elapsed time alone before an estimate.
QString SiteTimesText(const SiteTimes& times, const ListIni& language);
// A duration as "m:ss", or "h:mm:ss" from an hour on.
QString SiteDurationText(qint64 milliseconds);
