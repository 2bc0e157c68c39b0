#pragma once

// The engine's namespaces from the bottom up. Each sees the names of those it stands on.

/// Memory, containers, text, settings, math, time and logging.
namespace qelSys {
}

/// Tasks and the frame scheduler.
namespace qelThread {
using namespace qelSys;
}

/// Controllers and input mapping.
namespace qelInput {
using namespace qelThread;
}

/// The application base and the platform object.
namespace qelApp {
using namespace qelInput;
}

/// Devices, mounts and files.
namespace qelFile {
using namespace qelApp;
}

/// Chunks, loaders and resource streams.
namespace qelResource {
using namespace qelFile;
}

/// The script runtime.
namespace qelScript {
using namespace qelResource;
}

/// Drawing, and particle effects.
namespace qelRender {
using namespace qelScript;
}

namespace qelSound {
using namespace qelScript;
}

namespace qelAnim {
using namespace qelScript;
}

namespace qelMovie {
using namespace qelRender;
using namespace qelSound;
}  // namespace qelMovie

/// Creatures, collision, regions and cells.
namespace qelScene {
using namespace qelAnim;
using namespace qelMovie;
}  // namespace qelScene

/// The scripts' view of the engine.
namespace qelNatives {
using namespace qelScene;
}
