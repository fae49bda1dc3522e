/*
 * Enters the element classes of the line network into the class registry, one template call for
 * each class, and keeps no state of its own.
 */
#include "platform/geometry/topology/TopologyRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/e_Singularity.h"
#include "platform/geometry/topology/t_ObjectWalkers.h"
#include "platform/geometry/topology/t_TopologyChecks.h"
#include "platform/geometry/topology/t_TopologySteps.h"

namespace pluvo {

// A new element class of the network needs its own call here or a place among the classes named as
// left out, since the geometry registration test expects no class unaccounted for.
void InitTopologyModule()
{
    RegisterElementClass<TNode>();
    // TNode tells its branches by this exact class and ends its walks at the first child of
    // another class, so a subclass of TNodeBranch would not count as a branch.
    RegisterElementClass<TNodeBranch>();
    RegisterElementClass<TSingularity>();
    RegisterElementClass<TProchazecObjektu>();
    RegisterElementClass<TProchazecLinii>();
    RegisterElementClass<TProchazecPloch>();
    RegisterElementClass<TOznacLinie>();
    RegisterElementClass<TOznacPlochy>();
    RegisterElementClass<TProchazecLiniiGauge>();
    RegisterElementClass<TProchazecPlochGauge>();
    RegisterElementClass<THledacLinii>();
    RegisterElementClass<THledacPloch>();
    RegisterElementClass<TReadLinesIntoQTree>();
    RegisterElementClass<TProchazecListuQTree>();
    RegisterElementClass<TProchazecListuQTreeGauge>();
    RegisterElementClass<TPutLinesIntoNodes>();
    RegisterElementClass<TPutNodesIntoQTree>();
    RegisterElementClass<TNodesConector>();
    RegisterElementClass<TRemoveSingleLinesInQTree>();
    RegisterElementClass<TDeleteDirectRelationsToLinesInQTree>();
    RegisterElementClass<TFindSingleNodesInQTree>();
    RegisterElementClass<TNodeConector>();
    RegisterElementClass<TFindBreakLineConnections>();
    RegisterElementClass<TFindLinesInNodesForEntity>();
    RegisterElementClass<TFindSingularities>();
}

} // namespace pluvo
