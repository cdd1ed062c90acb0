#ifndef MORDIVAL_ENGINE_BOOTSTRAPPERNAMES_H
#define MORDIVAL_ENGINE_BOOTSTRAPPERNAMES_H

// The words under which build descriptions declare bootstrapper actions: the
// stage an action belongs to, the operation it serves and the sequence it
// runs in. The installation engine, the patch manager and the component
// tree's change set all look actions up by these words, so they are spelled
// once, here.

namespace bootstrapper {

// Stages.
constexpr const char* stagePrep = "prep";             // before the packages are installed
constexpr const char* stagePkgs = "pkgs";             // around the package installation
constexpr const char* stagePost = "post";             // after the packages are installed
constexpr const char* stagePostPatch = "post-patch";  // after patches are applied

// Operations.
constexpr const char* operationInstall = "install";
constexpr const char* operationRemove = "remove";

// Sequences.
constexpr const char* sequenceExecute = "execute";    // the actions run for a stage
constexpr const char* sequenceRollback = "rollback";  // run when the stage failed
constexpr const char* sequenceCommit = "commit";      // run when the stage succeeded

}  // namespace bootstrapper

#endif
