/*
 * Enters each definition in the manager's name table and makes instances from it. Each way to get
 * one first settles the group, the caller's or else the one the definition names, and adds the
 * instance to it, so that the group's parameters apply before it starts. Playing also hands the
 * instance to the manager.
 */
#include "qelSound/SoundDef.h"

#include "core/log/Log.h"
#include "qelSound/SoundGroup.h"
#include "qelSound/SoundInst.h"
#include "qelSound/SoundManager.h"

namespace qelSound {

SoundDef::SoundDef(const Symbol& name, const Symbol& groupName)
    : m_name(name), m_groupName(groupName ? groupName : SoundManager::kSfxGroup)
{
    SoundManager::Get().m_definitions.Add(m_name, *this);
}

SoundDef::~SoundDef()
{
    // A definition can outlive the manager, and then there is no table to leave.
    if (SoundManager::Exists()) {
        SoundManager::Get().m_definitions.Remove(m_name, *this);
    }
}

void SoundDef::Read(const KeywordTable& properties)
{
    properties.GetSymbol("group"_sym, m_groupName);
}

SoundInst* SoundDef::CreateInstance(SoundGroup* group)
{
    group = ChooseGroup(group);
    const bool tracing = group && SoundManager::Get().IsTracing();
    if (tracing) {
        LogPrintf("#begin SoundInst: %s\n", m_name.GetText());
    }
    SoundInst* instance = CreateInstIn(group);
    if (tracing) {
        LogPrintf("#end SoundInst: %s\n", m_name.GetText());
    }
    return instance;
}

void SoundDef::Play(SoundGroup* group, float volume)
{
    if (SoundInst* instance = CreateInstIn(ChooseGroup(group))) {
        instance->SetVolume(volume);
        // Started before it is handed over, because the manager kills an owned instance that it
        // finds not playing.
        instance->Start();
        instance->Activate();
    }
}

void SoundDef::PlayAt(const Vec4& position, SoundGroup* group, float volume)
{
    if (SoundInst* instance = CreateInstIn(ChooseGroup(group))) {
        instance->SetPosition(position);
        if (volume < 1) {
            instance->SetVolume(volume);
        }
        instance->Start();
        instance->Activate();
    }
}

SoundGroup* SoundDef::ChooseGroup(SoundGroup* wanted) const
{
    // Without a manager the caller's choice stands, even when it is null, and then no instance is
    // made.
    return wanted || !SoundManager::Exists() ? wanted : SoundManager::Get().FindGroup(m_groupName);
}

SoundInst* SoundDef::CreateInstIn(SoundGroup* group)
{
    SoundInst* instance = group ? CreateInst() : nullptr;
    if (instance) {
        group->AddChild(*instance);
    }
    return instance;
}

Symbol ToLowerCase(const Symbol& name)
{
    String text(name);
    text.ToLower();
    return Symbol(text);
}

}  // namespace qelSound
