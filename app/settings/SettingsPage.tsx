// The settings screen; for now it holds the owner's user and second-factor sections.
import { InterimPage } from '../frame/InterimPage';
import { useStore } from '../frame/useStore';
import { SessionStore } from '../staff/SessionStore';
import { TwoFactorSection } from '../staff/TwoFactorSection';
import { UserRoleManagementSection } from '../staff/UserRoleManagementSection';

export function SettingsPage() {
  const isOwner = useStore(SessionStore, (state) => state.user?.role === 'SUPERADMIN');
  return (
    <InterimPage title="Settings">
      {isOwner && (
        <>
          <UserRoleManagementSection />
          <TwoFactorSection />
        </>
      )}
    </InterimPage>
  );
}
