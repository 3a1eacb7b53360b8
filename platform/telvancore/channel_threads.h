// Ends the threads a receiving channel reads on when it stops. The pipe receiver and the socket
// handler keep one list of threads each; their accept thread may still add a reader until it sees
// the stop, and the stop may come from inside one of the readers (a callback that deletes its channel).
#ifndef PLATFORM_TELVANCORE_CHANNEL_THREADS_H
#define PLATFORM_TELVANCORE_CHANNEL_THREADS_H

#include <mutex>
#include <thread>
#include <vector>

// Takes the threads out of *threads (under *mutex) and joins them, again and again until the list
// stays empty, so that threads added meanwhile are joined too. The calling thread, when it is in the
// list, is detached instead of joined: it ends after its caller returns. Call it only after the
// stop is visible to every thread that adds to the list, or it may never return.
void QxJoinChannelThreads(std::mutex* mutex, std::vector<std::thread>* threads);

#endif  // PLATFORM_TELVANCORE_CHANNEL_THREADS_H
