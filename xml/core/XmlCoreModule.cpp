/*
 * Registers the module's element classes by naming them as template arguments of one
 * RegisterElementClasses call, so a class added to the module must join that list to be registered
 * here.
 */
#include "xml/core/XmlCoreModule.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/e_XMLNodes.h"
#include "xml/core/t_XMLLoader.h"
#include "xml/core/t_XMLSaver.h"
#include "xml/core/t_XSDLoad.h"

namespace pluvo {

void InitXmlCoreModule()
{
    RegisterElementClasses<TXMLTool, TXMLLoader, TXMLLoad, TXML_NodeElement, TXML_FileElement, TXMLSaver, TXMLSave,
                           TDTDElements, TDTDModelElement, Txs_Type, Txs_Attributes, Txs_Attribute, Txs_AttributeType,
                           Txs_Union, Txs_SimpleTypes, Txs_Restriction, TDTDModel, TXSDLoad>();
}

} // namespace pluvo
