/*
 * Relays each site-run host call from the worker thread to the face's host on the face's thread;
 * every call but progress waits for the face.
 */
#include "CrossThreadSiteHost.h"

#include "transfer/WorkerThread.h"

bool CrossThreadSiteHost::stopRequested() {
    return CallOnThreadOf(faceThread_, [this] { return face_.stopRequested(); });
}

void CrossThreadSiteHost::detectorStarting(const SiteProgress& progress) {
    CallOnThreadOf(faceThread_, [this, &progress] { face_.detectorStarting(progress); });
}

void CrossThreadSiteHost::detectorProgressed(const SiteProgress& progress) {
    // This call does not wait, so progress is captured by value: a reference would dangle once
    // this method returns.
    SiteRunHost* face = &face_;
    PostToThreadOf(faceThread_, [face, progress] { face->detectorProgressed(progress); });
}

void CrossThreadSiteHost::detectorDone(const SiteProgress& progress, const SiteRow& row) {
    CallOnThreadOf(faceThread_, [this, &progress, &row] { face_.detectorDone(progress, row); });
}
