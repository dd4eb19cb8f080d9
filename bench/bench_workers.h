#pragma once

#include "display/sample_workers.h"

#include <QtGlobal>

#include <sched.h>

namespace bench {

// Starts the program's sample workers, as many as it takes or as many as
// SAMPLE_WORKERS=N names (0: the main thread draws alone), so that runs
// with different counts differ in the workers alone. The workers are made
// with the process held to one core, where the program starts none, and
// only then started: a count named otherwise would come after the
// program's own workers were started and stopped, leaving their heaps and
// whatever else their start set up in the process.
inline int StartSampleWorkers()
{
    cpu_set_t all;
    const bool narrowed = sched_getaffinity(0, sizeof(all), &all) == 0;
    if (narrowed) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof(one), &one);
    }
    display::SampleWorkers &workers = display::SampleWorkers::Instance();
    if (narrowed)
        sched_setaffinity(0, sizeof(all), &all);
    const int started = workers.Count();
    const int count = qEnvironmentVariableIsSet("SAMPLE_WORKERS")
                          ? qEnvironmentVariableIntValue("SAMPLE_WORKERS")
                          : display::SampleWorkers::DefaultCount();
    workers.Restart(count);
    return started;
}

} // namespace bench
